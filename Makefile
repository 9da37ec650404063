# make run   - install what is missing, build, start the first build
# make test  - the same set-up, then every test of both builds
BUILD_DIR ?= build
CMAKE_FLAGS ?=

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

clean:
	rm -rf $(BUILD_DIR)
