# make run   - install what is missing, build, start the first build
# make test  - the same set-up, then every test of both builds
# make bench - the frame routines' benchmarks, medians of several runs
BUILD_DIR ?= build
CMAKE_FLAGS ?=
BENCH_FLAGS ?= --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

.PHONY: all deps configure build run run-second test bench install check-sanitizers clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/first/vorlume

run-second: build
	$(BUILD_DIR)/second/vorlume

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $$(nproc)

bench: configure
	cmake --build $(BUILD_DIR) --target vorlume-bench
	$(BUILD_DIR)/bench/vorlume-bench $(BENCH_FLAGS)

clean:
	rm -rf $(BUILD_DIR)
