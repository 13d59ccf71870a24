// The one digest the formats take: a backup's manifest and a calendar event's UID.
#include "formats/Digest.h"

#include <openssl/evp.h>

#include "platform/SharedLibrary.h"

namespace tanvel {
namespace {

TANVEL_DLOPEN_NOTE(cryptoNote, TANVEL_CRYPTO_SONAME, "digest", "SHA-256 of backups and calendar events");

// libcrypto, loaded by the first digest.
struct CryptoLibrary {
  SharedLibrary library{TANVEL_CRYPTO_SONAME, "the SHA-256 digests of backups and calendars"};
  TANVEL_LIBRARY_FUNCTION(EVP_Digest)
  TANVEL_LIBRARY_FUNCTION(EVP_sha256)
};

const CryptoLibrary& cryptoLibrary() {
  static const CryptoLibrary library;
  return library;
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
  const CryptoLibrary& lib = cryptoLibrary();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (lib.EVP_Digest(bytes.data(), bytes.size(), digest, &length, lib.EVP_sha256(), nullptr) != 1) return {};
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace tanvel
