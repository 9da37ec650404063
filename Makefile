# make run   - install what building and the window need, build, start the
#              first build
# make test  - the same, and every test's tools, then every test of both builds
# make bench - the frame routines' benchmarks, medians of several runs
# make bench-screen - CPU of rain on screen beside XScreenSaver's ripples: the
#                     window's, then the saver's on a whole screen
# make bench-saver - CPU of the saver's every effect on a whole screen beside
#                    XScreenSaver's rotzoomer, swirl, distort and ripples
#                    (BENCH_SAVER_FLAGS: e.g. --effects ink --sizes 3840x2160:1)
# make install [PREFIX=dir] - both builds, the recorders, desktop entry and icon
# make check-sanitizers - the tests and a long run under ASan and UBSan
# make web - the web page in build/web (open index.html, or make run-web)
# make run-web - serves the page on 127.0.0.1 and prints its address
# make lint - clang-format over all code, clang-tidy over the program's own
# make fuzz [FUZZ_SECONDS=n] - each fuzz target for n seconds (600) under
#                              libFuzzer, ASan and UBSan
# make deb - the Debian package, $(DEB_DIR)/vorlume_VERSION_amd64.deb
# make test-deb - builds it, then installs, plays and removes it (as root)
# Each target installs what it needs first (scripts/install-deps.sh groups).
BUILD_DIR ?= build
CMAKE_FLAGS ?=
SANITIZE_BUILD_DIR ?= build-sanitize
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
# Empty: CMAKE_INSTALL_PREFIX as configured (/usr/local unless set).
PREFIX ?=
WEB_DIR ?= $(BUILD_DIR)/web
WEB_CMAKE_DIR ?= $(BUILD_DIR)/web-cmake
DEB_DIR ?= build-deb
# The groups of scripts/install-deps.sh a target installs: run, and what each
# target below adds (the page needs no Qt: web alone). A target's
# prerequisites inherit its groups, and add their own (test-deb: deb's too).
DEPS_GROUPS = run
BENCH_FLAGS ?= --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
BENCH_SAVER_FLAGS ?=

.PHONY: all deps configure build run run-second web run-web test bench bench-screen bench-saver install check-sanitizers fuzz lint deb test-deb clean

all: build

deps:
	@scripts/install-deps.sh $(DEPS_GROUPS)

test check-sanitizers: DEPS_GROUPS += test
web run-web: DEPS_GROUPS = web
fuzz: DEPS_GROUPS += fuzz
lint: DEPS_GROUPS += lint
bench bench-screen bench-saver: DEPS_GROUPS += bench
deb: DEPS_GROUPS += deb
test-deb: DEPS_GROUPS += test

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/first/vorlume

run-second: build
	$(BUILD_DIR)/second/vorlume

web: deps
	scripts/build-web.sh $(WEB_CMAKE_DIR) $(WEB_DIR)

run-web: web
	scripts/serve-web.py $(WEB_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $$(nproc) -LE package

bench: configure
	cmake --build $(BUILD_DIR) --target vorlume-bench
	$(BUILD_DIR)/bench/vorlume-bench $(BENCH_FLAGS)

# The peer, XScreenSaver's ripples, is in the bench group.
bench-screen: build
	bench/cpu-side-by-side.py --vorlume $(BUILD_DIR)/first/vorlume \
	  --send-close $(BUILD_DIR)/tests/e2e/vorlume-send-close --qt-path --large 1920x1080 \
	  --floor $(BUILD_DIR)/bench/vorlume-present-floor
	bench/saver-side-by-side.py --saver $(BUILD_DIR)/first/vorlume-saver --effects rain \
	  --sizes 1920x1080:1,1920x1080:2 --peers ripples --runs 5 --seconds 8

bench-saver: build
	bench/saver-side-by-side.py --saver $(BUILD_DIR)/first/vorlume-saver $(BENCH_SAVER_FLAGS)

install: build
	cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX))

# Everything but the real-window tests and the slow ones, then the long run.
# -O1 with line tables only: half the compile time of -O2 -g, exact stack traces.
check-sanitizers: deps
	cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DVORLUME_SANITIZE=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD_DIR)
	cd $(SANITIZE_BUILD_DIR) && ctest --output-on-failure -j $$(nproc) -LE 'e2e|slow|package'
	cd $(SANITIZE_BUILD_DIR) && ctest --output-on-failure -j $$(nproc) -L long

# Only the fuzz targets and what they link are built there, with clang.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DVORLUME_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD_DIR) --target vorlume-fuzzers
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

lint: configure
	scripts/lint.sh $(BUILD_DIR)

# debhelper builds in a copy of the tracked files, so that its files and the
# package land in $(DEB_DIR), not beside the source folder.
deb: deps
	scripts/build-deb.sh $(DEB_DIR)

# The package's own test, in the build's ctest: it takes the package made
# above (label package, left out of make test, which builds no package).
test-deb: deb build
	cd $(BUILD_DIR) && VORLUME_DEB_DIR=$(abspath $(DEB_DIR)) ctest --output-on-failure -L package

clean:
	rm -rf $(BUILD_DIR) $(DEB_DIR)
