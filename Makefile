# Every target does its own set-up, so each works on a fresh Debian machine.
.PHONY: test test-default test-asan bootstrap build bench clean

bootstrap:
	bash scripts/bootstrap.sh

build: bootstrap
	cmake --preset default
	cmake --build --preset default

test: bootstrap
	cmake --preset default
	cmake --build --preset default
	ctest --preset default
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: bootstrap
	bash scripts/bench-ratios

clean:
	rm -rf build
