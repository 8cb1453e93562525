/*
 * Runs the crypt operations on a C_EncryptNewPC1 cipher. RunCrypt dispatches on options.operation
 * and takes operands by position. Check and Decrypt add the logic the cipher calls do not do
 * alone. Report writes one line on stderr for any result other than kEncryptOk. CryptExitCode then
 * maps that result to a status above the tool's own.
 */
#include "CryptCommand.h"

#include <cstring>
#include <iostream>
#include <vector>

#include "ini/EncryptNewPC1.h"
#include "platform/platform.h"

namespace {
// Room for the output path that decrypt reports back.
constexpr std::size_t kPathRoom = 4096;
// Offsets every cipher result so that it never meets the tool's own statuses 0 to 2.
constexpr int kExitCryptBase = 10;

int CryptExitCode(uint32_t result) {
  // kEncryptOk becomes kExitOk; any other result r becomes 10 + r, so a result of 4 exits with 14.
  return result == kEncryptOk ? kExitOk : kExitCryptBase + static_cast<int>(result);
}

// What went wrong; operation tells the two meanings of result 1 apart.
std::string CryptResultText(const std::string& operation, uint32_t result,
                            const std::string& file) {
  // Only result 1 depends on operation. Unknown results still get a line naming the number and
  // file.
  switch (result) {
    case kEncryptSourceUnreadable:
      return operation == "add-password" ? "the password is in the list of " + file + " already"
                                         : "cannot open " + file;
    case kEncryptOutputUnwritable:
      return "cannot write the output of " + file + " (or it would be " + file + " itself)";
    case kEncryptTemporaryFile:
      return "cannot write the work file beside " + file;
    case kEncryptPasswordRefused:
      return "password refused for " + file;
    case kEncryptPasswordNotListed:
      return "the password is not among those after the first in " + file;
    case kEncryptNotEncrypted:
      return file + " is not encrypted (or was made with other cipher values)";
    case kEncryptBufferTooSmall:
      return "the output path of " + file + " is too long";
    default:
      return "unexpected result " + std::to_string(result) + " for " + file;
  }
}

int Report(const std::string& operation, uint32_t result, const std::string& file) {
  if (result != kEncryptOk)
    std::cerr << "ocdinfo: " << CryptResultText(operation, result, file) << "\n";
  return CryptExitCode(result);
}

int Check(C_EncryptNewPC1& cipher, const std::string& file) {
  uint16_t count = 0;
  // The password count is written only when the file is encrypted.
  if (cipher.IsEncrypted(file.c_str(), &count, nullptr)) {
    std::cout << file << ": encrypted, " << count << " password" << (count == 1 ? "" : "s") << "\n";
    return kExitOk;
  }
  // IsEncrypted alone does not tell a missing file from a plain one. A negative length is taken as
  // unreadable (status 11), otherwise as not encrypted (status 16).
  return Report("check",
                platform::FileLength(file) < 0 ? kEncryptSourceUnreadable : kEncryptNotEncrypted,
                file);
}

int Decrypt(C_EncryptNewPC1& cipher, const std::string& source, std::string destination,
            const char* password) {
  // A folder named without its separator is still meant as the folder.
  if (!destination.empty() && platform::IsDirectory(destination) && destination.back() != '/' &&
      destination.back() != '\\')
    destination += '/';
  // The path must fit in the buffer with its terminating zero. A path of 4096 or more characters
  // is refused with the cipher's own too-long result before any file is touched.
  if (destination.size() >= kPathRoom) return Report("decrypt", kEncryptBufferTooSmall, source);
  std::vector<char> output(kPathRoom, '\0');
  // The buffer goes in holding DEST (possibly empty) and, on success, comes back with the path
  // actually written. That path is what gets printed.
  std::memcpy(output.data(), destination.c_str(), destination.size() + 1);
  const uint32_t result = cipher.DecryptFile(
      source.c_str(), output.data(), static_cast<uint32_t>(output.size()), password, nullptr);
  if (result == kEncryptOk) std::cout << output.data() << "\n";
  return Report("decrypt", result, source);
}
}  // namespace

int RunCrypt(const Options& options) {
  // The command line gives each operation its own number of operands.
  const std::string& operation = options.operation;
  const std::vector<std::string>& operands = options.operands;
  // A missing -p passes null to the cipher rather than an empty string.
  const char* password = options.password ? options.password->c_str() : nullptr;
  C_EncryptNewPC1 cipher;
  // Checks only need the file. Encrypt, decrypt and the password changes receive password or
  // MASTER as given.
  if (operation == "check") return Check(cipher, operands.at(0));
  if (operation == "encrypt")
    return Report(operation,
                  cipher.EncryptFile(operands.at(0).c_str(), operands.at(1).c_str(), password,
                                     nullptr),
                  operands[0]);
  if (operation == "decrypt")
    return Decrypt(cipher, operands.at(0), operands.size() == 2 ? operands[1] : "", password);
  if (operation == "add-password")
    return Report(operation,
                  cipher.AddPassword(operands.at(0).c_str(), operands.at(1).c_str(),
                                     operands.at(2).c_str()),
                  operands[0]);
  if (operation == "remove-password")
    return Report(operation,
                  cipher.RemovePassword(operands.at(0).c_str(), operands.at(1).c_str(),
                                        operands.at(2).c_str()),
                  operands[0]);
  // Reached only for an operation name the command line does not declare; the other branches
  // return first.
  return UsageError("crypt: unknown operation '" + operation + "'");
}
