#!/bin/sh
# The whole test suite: native build and tests, the same for AArch64 under
# qemu-aarch64, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the library's tests under ThreadSanitizer, and
# bounded libFuzzer runs. Each step is a CMake workflow preset (configure,
# build, test) of CMakePresets.json.
set -eu
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }

step "native build and tests"
cmake --workflow --preset release

step "AArch64 cross build, tests under qemu-aarch64"
cmake --workflow --preset aarch64

step "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --workflow --preset sanitize

step "ThreadSanitizer: the threads test and the library's tests"
cmake --workflow --preset tsan

step "libFuzzer, bounded runs"
cmake --workflow --preset fuzz

step "all passed"
