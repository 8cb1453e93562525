// Fuzz target: the header readers of both cipher formats on bytes in memory. A header
// that reads holds strings and a name within the format's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ini/CipherFile.h"
#include "ini/EncryptNewPC1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const CipherSettings settings = CipherSettings::BuiltIn();
  C_EncryptNewPC1 newer(settings);
  C_EncryptPC1 older(settings);
  for (C_EncryptPC1* reader : {static_cast<C_EncryptPC1*>(&newer), &older}) {
    CipherFile file(ByteView(data, size));
    if (!reader->ReadHeader(file)) continue;
    for (const std::string& text : reader->HeaderStrings())
      if (text.size() > C_EncryptPC1::kMaxHeaderString) std::abort();
    if (reader->Name().size() > C_EncryptNewPC1::kMaxStoredName) std::abort();
    if (file.Remaining() > size) std::abort();
  }
  return 0;
}
