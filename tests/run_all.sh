#!/bin/sh
# The whole test suite: native build and tests, the same for AArch64 under
# qemu-aarch64, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the library's tests under ThreadSanitizer, and
# bounded libFuzzer runs.
set -eu
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }

step "native build and tests"
cmake --preset release
cmake --build --preset release -j2
ctest --preset release

step "AArch64 cross build, tests under qemu-aarch64"
cmake --preset aarch64
cmake --build --preset aarch64 -j2
ctest --preset aarch64

step "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize -j2
ctest --preset sanitize

step "ThreadSanitizer: the threads test and the library's tests"
cmake --preset tsan
cmake --build --preset tsan -j2
ctest --preset tsan

step "libFuzzer, bounded runs"
cmake --preset fuzz
cmake --build --preset fuzz -j2
ctest --preset fuzz

step "all passed"
