# The two commands a newcomer needs:
#   make demo   builds the library and the tool, and shows the demo program's summary
#   make test   builds and runs every test: unit and end-to-end, the sanitizer build,
#               the 32-bit Windows DLL and the host under Wine
BUILD      ?= build
ASAN_BUILD ?= build-asan
WIN_BUILD  ?= build-win
GENERATOR  ?= Ninja
CTEST      = ctest --output-on-failure --timeout 300 -j 2
# make test builds with warnings as errors; make demo does not stop a newcomer on one.
WERROR     = -DDBGINFO_WERROR=OFF

.PHONY: demo test deps deps-windows build build-asan build-win test-native test-asan test-windows clean

demo: build
	$(BUILD)/tools/ocdinfo/ocdinfo summary $(BUILD)/examples/demo/demo.ocd
	$(BUILD)/tools/ocdinfo/ocdinfo crypt check $(BUILD)/examples/demo/encrypted/demo.dbi
	$(BUILD)/tools/ocdinfo/ocdinfo symbols $(BUILD)/examples/demo/encrypted/demo.ocd --at 0x12004 \
	    PORT_A TIMER MAIN_FLAG

test: WERROR = -DDBGINFO_WERROR=ON
test: test-native test-asan test-windows

deps:
	@sh cmake/install-deps.sh native

deps-windows:
	@sh cmake/install-deps.sh windows

build: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR)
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
