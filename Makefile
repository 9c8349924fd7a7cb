# The two commands of the quick start:
#   make demo    install what is missing, build, and run the program on a bundled example
#   make check   install what is missing, check the layers' includes, build, and run every
#                test (normal and ASan+UBSan builds) and the formatting check
#
# Installing (a Release build of the program alone, needing only libusb-1.0 and libudev):
#   make install [PREFIX=/usr/local] [DESTDIR=...]   cmake --install of build/release
#   make package                                      build/release/wavewright_VERSION_ARCH.deb
#   make package-check                                installs that package into a fresh Debian
#                                                     12 tree (debootstrap, needs the Debian
#                                                     mirror) and runs it there; not in check

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 3600

.PHONY: all deps build demo check layers test test-asan fuzz fuzz-build format format-check \
        clean release install package package-check

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset dev >/dev/null
	cmake --build build/dev -j$(JOBS) -- --no-print-directory

demo: build
	@scripts/demo build/dev

check: deps layers
	cmake --preset ci >/dev/null
	cmake --build build/ci -j$(JOBS) -- --no-print-directory
	ctest --test-dir build/ci -j$(JOBS) --output-on-failure --timeout 600
	cmake --preset asan >/dev/null
	cmake --build build/asan -j$(JOBS) -- --no-print-directory
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir build/asan -j$(JOBS) --output-on-failure --timeout 900
	$(MAKE) --no-print-directory fuzz-build
	scripts/fuzz build/fuzz 20
	$(MAKE) --no-print-directory format-check

# Which folder may include which (ARCHITECTURE.md, "Layers").
layers:
	scripts/check-includes
	@echo "Layers: ok"

fuzz-build: deps
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j$(JOBS) --target fuzz_all -- --no-print-directory

fuzz: fuzz-build
	scripts/fuzz build/fuzz $(FUZZ_SECONDS)

release:
	@scripts/install-deps build
	cmake --preset release >/dev/null
	cmake --build build/release -j$(JOBS) -- --no-print-directory

install: release
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

package: release
	@scripts/install-deps package
	cd build/release && cpack -G DEB
	@ls build/release/wavewright_*.deb

package-check: package
	scripts/package-check build/release/wavewright_*.deb

format:
	git ls-files '*.cpp' '*.h' '*.inl' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' '*.inl' | xargs clang-format --dry-run --Werror
	@echo "Formatting: ok"

clean:
	rm -rf build
