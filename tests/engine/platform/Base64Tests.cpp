/*
 * Checks Base64 in both directions with known vectors, all 256 byte values and malformed text.
 * Decode's result tests false on refusal, which keeps a refusal apart from a valid empty string.
 */
#include <gtest/gtest.h>

#include "engine/platform/Base64.h"

using engine::Base64;

TEST(Base64, Rfc4648Vectors) {
    const char* plain[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar"};
    const char* coded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Base64::Encode(plain[i]), coded[i]);
        EXPECT_EQ(Base64::Decode(coded[i]), std::string(plain[i]));
    }
}

TEST(Base64, RoundTripsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
}

TEST(Base64, RejectsWhatIsNotCanonical) {
    EXPECT_FALSE(Base64::Decode("Zg="));   // length
    EXPECT_FALSE(Base64::Decode("Z==="));  // too much padding
    // 'h' is 33, binary 100001; a single byte uses only its top two bits, so the remaining 0001
    // must be zero.
    EXPECT_FALSE(Base64::Decode("Zh=="));  // dropped bits set
    EXPECT_FALSE(Base64::Decode("Zm9v!A=="));
    EXPECT_FALSE(Base64::Decode("Zg==Zg=="));  // padding inside
}
