# Entry points for people: `make run`, `make test`, `make bench`, `make fuzz`.
# Each one first installs whatever Debian packages are missing (needs root or sudo).

JOBS ?= $(shell nproc)
BUILD_RUN := build/release
BUILD_TEST := build/sanitize
BUILD_BENCH := build/bench
BUILD_FUZZ := build/fuzz

.PHONY: run test bench deps build clean format

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIX_BUILD_TESTS=OFF
	cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	./$(BUILD_RUN)/src/app/widgets/tavrix

test: deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIX_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	./scripts/check-skipped-tests.sh $(BUILD_TEST)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIX_BUILD_TESTS=OFF \
	  -DTAVRIX_BUILD_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	./$(BUILD_BENCH)/bench/tavrix_bench

# Runs every file fuzz target (the two readers and the DXF export) for FUZZ_SECONDS (built with
# clang, ASan and UBSan), starting from the test fixtures; new inputs collect in build/fuzz/corpus,
# failures in build/fuzz/crashes.
.PHONY: fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := shooting_info survey_result dxf_export exif_camera
fuzz:
	./scripts/install-deps.sh fuzz
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DTAVRIX_BUILD_GUI=OFF -DTAVRIX_BUILD_TESTS=OFF \
	  -DTAVRIX_SANITIZE=ON -DTAVRIX_BUILD_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$t $(BUILD_FUZZ)/crashes/$$t && \
	  ./$(BUILD_FUZZ)/fuzz/$${t}_fuzz $(BUILD_FUZZ)/corpus/$$t tests/files/data/$$t \
	    -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(BUILD_FUZZ)/crashes/$$t/ || exit 1; \
	done

# The Debian package of a Release build installed under /usr, checked with lintian.
.PHONY: package
BUILD_PACKAGE := build/package
package: deps
	cmake -S . -B $(BUILD_PACKAGE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIX_BUILD_TESTS=OFF
	cmake --build $(BUILD_PACKAGE) -j $(JOBS)
	cd $(BUILD_PACKAGE) && cpack -G DEB
	lintian --fail-on error $(BUILD_PACKAGE)/tavrix_*.deb

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
