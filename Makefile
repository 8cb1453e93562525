# The two commands a newcomer needs:
#   make demo   builds the library, ocdinfo and the demo program, says where they are and
#               shows them at work on a real compiled program
#   make test   builds and runs every test: unit and end-to-end, the sanitizer build,
#               the 32-bit Windows DLL and the host under Wine
BUILD      ?= build
ASAN_BUILD ?= build-asan
WIN_BUILD  ?= build-win
GENERATOR  ?= Ninja
CTEST      = ctest --output-on-failure --timeout 300 -j 2
# make test builds with warnings as errors; make demo leaves the setting as it finds it
# (off in a fresh build folder), so that it does not stop a newcomer on one.
WERROR     = -DDBGINFO_WERROR=ON

.PHONY: demo test deps deps-tools deps-windows build build-tools build-asan build-win \
        test-native test-asan test-windows clean

demo: build-tools
	@sh examples/demo/tour.sh $(BUILD)

test: test-native test-asan test-windows

deps-tools:
	@sh cmake/install-deps.sh tools

deps:
	@sh cmake/install-deps.sh native

deps-windows:
	@sh cmake/install-deps.sh windows

# The library, the tool and the demo program only: no test frameworks needed.
build-tools: deps-tools
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DDBGINFO_BUILD_TOOLS=ON -DDBGINFO_BUILD_TESTS=OFF
	cmake --build $(BUILD) --target dbginfo ocdinfo demo_ocd

build: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DDBGINFO_BUILD_TOOLS=ON -DDBGINFO_BUILD_TESTS=ON $(WERROR)
	cmake --build $(BUILD)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDBGINFO_SANITIZE=ON \
	      $(WERROR)
	cmake --build $(ASAN_BUILD)

build-win: deps-windows
	cmake -S . -B $(WIN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake $(WERROR)
	cmake --build $(WIN_BUILD)

test-native: build
	cd $(BUILD) && $(CTEST)

test-asan: build-asan
	cd $(ASAN_BUILD) && $(CTEST)

test-windows: build build-win
	bash tests/windows/run_host_under_wine.sh $(BUILD) $(WIN_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WIN_BUILD)
