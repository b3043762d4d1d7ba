# Entry points for people: `make run`, `make test`, `make bench`.
# Each one first installs whatever Debian packages are missing (needs root or sudo).

JOBS ?= $(shell nproc)
BUILD_RUN := build/release
BUILD_TEST := build/sanitize
BUILD_BENCH := build/bench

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

bench: deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIX_BUILD_TESTS=OFF \
	  -DTAVRIX_BUILD_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	./$(BUILD_BENCH)/bench/tavrix_bench

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
