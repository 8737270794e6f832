# Q7-Mira Ordel: the two commands a newcomer needs are `make run` and `make test`.
BUILD_DIR   ?= build
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 600
LAUNCHER    := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache,)
APP         := $(BUILD_DIR)/Q7MiraOrdel_artefacts/$(BUILD_TYPE)/Q7-Mira Ordel

.PHONY: run test build app configure package bench sanitize fuzz screenshot format clean

## Installs what is missing, builds and starts the editor.
run: app
	"$(APP)"

## Installs what is missing (Xvfb and qemu included), builds and runs every test.
test: build
	scripts/run-tests.sh $(BUILD_DIR)

configure:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER)

app:
	scripts/install-deps.sh run
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD_DIR) --target Q7MiraOrdel -j $(JOBS)

build:
	scripts/install-deps.sh test
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

## The Debian package (CPack): $(BUILD_DIR)/q7mira-ordel_<version>_amd64.deb
package: build
	cmake --build $(BUILD_DIR) --target package -j $(JOBS)

## Google Benchmark figures of the speed and memory goals.
bench: build
	$(BUILD_DIR)/bench/ordel_benchmarks
	xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/bench/ordel_gui_benchmarks

## The test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	scripts/install-deps.sh test
	$(MAKE) --no-print-directory configure BUILD_DIR=build-asan BUILD_TYPE=Debug LAUNCHER="$(LAUNCHER) -DORDEL_SANITIZE=ON -DORDEL_BUILD_BENCHMARKS=OFF"
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ORDEL_SKIP_VM_TEST=1 ORDEL_SKIP_PACKAGE_TESTS=1 scripts/run-tests.sh build-asan

## The fuzzers of mapping files, the state file and the firmware catalogue (clang's
## libFuzzer), one after another, FUZZ_SECONDS seconds each.
fuzz:
	scripts/install-deps.sh test
	CC=clang CXX=clang++ $(MAKE) --no-print-directory configure BUILD_DIR=build-fuzz BUILD_TYPE=RelWithDebInfo LAUNCHER="$(LAUNCHER) -DORDEL_FUZZ=ON -DORDEL_BUILD_TESTS=OFF -DORDEL_BUILD_BENCHMARKS=OFF"
	cmake --build build-fuzz --target ordel_fuzz_mapping_file ordel_fuzz_state_file ordel_fuzz_catalogue -j $(JOBS)
	scripts/run-fuzzer.sh build-fuzz $(FUZZ_SECONDS)

## The README's pictures: the main window, and the editor in three states, taken under Xvfb.
screenshot: build
	scripts/screenshot.sh "$(APP)" docs/main-window.png
	xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/tests/ordel-editor-pictures docs

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
