# The two commands of the README:
#   make run    build everything and run the main job
#   make test   build everything and run every test, in a normal build and under ASan+UBSan,
#               and the tests of concurrent calls under ThreadSanitizer
# and a few more for developers: make build, make check (normal build only), make test-asan,
# make test-tsan, make fuzz, make bench, make package (the Debian packages of the install).
# Every target that configures first installs the Debian packages the build lacks
# (tools/setup.sh; silent when nothing is missing).

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS       ?= $(shell nproc)
# Looked up when a recipe runs, so after tools/setup.sh may have installed ninja.
CMAKE_GEN   = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all setup build run test check test-asan test-tsan fuzz bench package clean

all: build

setup:
	@./tools/setup.sh

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./tools/run-main.sh $(BUILD)

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DPVS_SANITIZE=ON -DPVS_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Only the programs of concurrent calls (and what they link) are built with ThreadSanitizer.
test-tsan: setup
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DPVS_SANITIZE_THREAD=ON -DPVS_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target concurrency_tests pavicom_concurrency_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/tests/concurrency_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/tests/pavicom_concurrency_tests

test: check test-asan test-tsan

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DPVS_FUZZ=ON -DPVS_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	./tools/run-fuzzers.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

bench: build
	./tools/run-benchmarks.sh $(BUILD)/bench

# The Debian packages of the install (build/packages/: the back end and the front end), checked
# against the install manifests, ldd and dpkg -S.
package: build
	rm -rf $(BUILD)/packages
	cd $(BUILD) && cpack -G DEB
	./cmake/check_package.sh $(BUILD) $(BUILD)/packages/*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
