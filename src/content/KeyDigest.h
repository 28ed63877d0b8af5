#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace content {

// A SHA-256 digest. The answer key of a written item or capital row is kept
// only as digests of its accepted forms, computed by the compiler, so that the
// built program does not hold the forms as readable text.
struct Digest {
    std::array<std::uint32_t, 8> words{};

    constexpr bool operator==(const Digest &other) const
    {
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] != other.words[i])
                return false;
        }
        return true;
    }
    constexpr bool operator!=(const Digest &other) const { return !(*this == other); }
};

namespace detail {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Streams bytes into SHA-256 blocks; usable in constant expressions.
class Sha256 {
public:
    constexpr void add(std::string_view bytes)
    {
        for (char c : bytes)
            addByte(static_cast<std::uint8_t>(c));
    }

    constexpr Digest finish()
    {
        const std::uint64_t bitLength = m_length * 8;
        addByte(0x80);
        while (m_used != 56)
            addByte(0);
        for (int shift = 56; shift >= 0; shift -= 8)
            addByte(static_cast<std::uint8_t>(bitLength >> shift));
        return m_state;
    }

private:
    constexpr void addByte(std::uint8_t byte)
    {
        m_block[m_used++] = byte;
        ++m_length;
        if (m_used == m_block.size()) {
            compress();
            m_used = 0;
        }
    }

    constexpr void compress()
    {
        std::array<std::uint32_t, 64> w{};
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = (std::uint32_t(m_block[4 * i]) << 24) | (std::uint32_t(m_block[4 * i + 1]) << 16)
                 | (std::uint32_t(m_block[4 * i + 2]) << 8) | std::uint32_t(m_block[4 * i + 3]);
        }
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = m_state.words;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + ch + kRound[i] + w[i];
            const std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + maj;
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (std::size_t i = 0; i < 8; ++i)
            m_state.words[i] += v[i];
    }

    Digest m_state{{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}};
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_used = 0;
    std::uint64_t m_length = 0;
};

} // namespace detail

constexpr Digest sha256(std::string_view bytes)
{
    detail::Sha256 hash;
    hash.add(bytes);
    return hash.finish();
}

// The published examples of FIPS 180-2: one block, the empty message, and a
// 448-bit message whose padding needs a second block.
static_assert(sha256("abc")
              == Digest{{0xba7816bf, 0x8f01cfea, 0x414140de, 0x5dae2223,
                         0xb00361a3, 0x96177a9c, 0xb410ff61, 0xf20015ad}});
static_assert(sha256("")
              == Digest{{0xe3b0c442, 0x98fc1c14, 0x9afbf4c8, 0x996fb924,
                         0x27ae41e4, 0x649b934c, 0xa495991b, 0x7852b855}});
static_assert(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
              == Digest{{0x248d6a61, 0xd20638b8, 0xe5c02693, 0x0c3e6039,
                         0xa33ce459, 0x64ff2167, 0xf6ecedd4, 0x19db06c1}});

// The digest of an answer text for the item whose salt is given. The salt
// keeps equal answers of different items from having equal digests.
constexpr Digest answerDigest(std::string_view salt, std::string_view text)
{
    detail::Sha256 hash;
    hash.add(salt);
    hash.add(std::string_view("\0", 1));
    hash.add(text);
    return hash.finish();
}

// Hashing in pieces is hashing the pieces joined, across a block boundary too.
static_assert(answerDigest("ab", "c") == sha256(std::string_view("ab\0c", 4)));
static_assert(answerDigest("abcdbcdecdefdefgefghfghighijhijkijkl", "jklmklmnlmnomnopnopq")
              == sha256(std::string_view("abcdbcdecdefdefgefghfghighijhijkijkl\0jklmklmnlmnomnopnopq", 57)));

} // namespace content
