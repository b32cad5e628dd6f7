// SHA-256, the digest provenance gives every file read.
#include <gtest/gtest.h>

#include <string>

#include "analysis/sha256.h"

// The published test vectors of FIPS 180-4 (one block, two blocks, and a
// million bytes across many update calls).
TEST(Sha256, KnownAnswers) {
    using zenqauv::analysis::sha256Hex;
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", sha256Hex(""));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", sha256Hex("abc"));
    EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
              sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
    zenqauv::analysis::Sha256 s;
    const std::string chunk(1001, 'a');
    for (int i = 0; i < 1000; ++i) s.update(chunk.data(), i % 2 ? 999 : 1001);
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", s.hex());
}
