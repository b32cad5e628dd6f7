// sha256.h - SHA-256 (FIPS 180-4) of a byte string or a file, to name the log
// a summary or a fit was made from.
#ifndef ZENQAUV_ANALYSIS_SHA256_H
#define ZENQAUV_ANALYSIS_SHA256_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zenqauv::analysis {

class Sha256 {
public:
    Sha256();
    void update(const void *data, size_t size);
    // The digest as 64 lowercase hexadecimal digits; the object is spent.
    std::string hex();

private:
    void block(const uint8_t *p);
    uint32_t h_[8];
    uint8_t buf_[64];
    size_t used_ = 0;
    uint64_t bytes_ = 0;
};

std::string sha256Hex(const std::string &data);
// The digest and size of a regular file; false with the reason otherwise.
bool fileSha256(const std::string &path, std::string &hex, uint64_t &bytes, std::string &why);

}  // namespace zenqauv::analysis

#endif
