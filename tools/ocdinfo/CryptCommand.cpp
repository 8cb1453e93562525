#include "CryptCommand.h"

#include <cstring>
#include <iostream>
#include <vector>

#include "ini/EncryptNewPC1.h"
#include "platform/platform.h"

namespace {
// Room for the output path that decrypt reports back.
constexpr std::size_t kPathRoom = 4096;
constexpr int kExitCryptBase = 10;

int CryptExitCode(uint32_t result) {
  return result == kEncryptOk ? kExitOk : kExitCryptBase + static_cast<int>(result);
}

// What went wrong; operation tells the two meanings of result 1 apart.
std::string CryptResultText(const std::string& operation, uint32_t result,
                            const std::string& file) {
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

struct CryptArguments {
  std::string operation;
  std::vector<std::string> operands;  // files and passwords, in order
  const char* password = nullptr;     // -p
};

bool ParseArguments(const Options& options, CryptArguments& parsed, std::string& error) {
  const std::vector<std::string>& args = options.arguments;
  if (args.empty()) {
    error = "crypt needs an operation";
    return false;
  }
  parsed.operation = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-p") {
      if (++i >= args.size()) {
        error = "-p needs a password";
        return false;
      }
      parsed.password = args[i].c_str();
    } else {
      parsed.operands.push_back(args[i]);
    }
  }
  return true;
}

int Check(C_EncryptNewPC1& cipher, const std::string& file) {
  uint16_t count = 0;
  if (cipher.IsEncrypted(file.c_str(), &count, nullptr)) {
    std::cout << file << ": encrypted, " << count << " password" << (count == 1 ? "" : "s") << "\n";
    return kExitOk;
  }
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
  if (destination.size() >= kPathRoom) return Report("decrypt", kEncryptBufferTooSmall, source);
  std::vector<char> output(kPathRoom, '\0');
  std::memcpy(output.data(), destination.c_str(), destination.size() + 1);
  const uint32_t result = cipher.DecryptFile(
      source.c_str(), output.data(), static_cast<uint32_t>(output.size()), password, nullptr);
  if (result == kEncryptOk) std::cout << output.data() << "\n";
  return Report("decrypt", result, source);
}
}  // namespace

int RunCrypt(const Options& options) {
  CryptArguments args;
  std::string error;
  if (!ParseArguments(options, args, error)) return UsageError(error);
  const std::vector<std::string>& operands = args.operands;
  C_EncryptNewPC1 cipher;
  if (args.operation == "check" && operands.size() == 1) return Check(cipher, operands[0]);
  if (args.operation == "encrypt" && operands.size() == 2)
    return Report(
        args.operation,
        cipher.EncryptFile(operands[0].c_str(), operands[1].c_str(), args.password, nullptr),
        operands[0]);
  if (args.operation == "decrypt" && (operands.size() == 1 || operands.size() == 2))
    return Decrypt(cipher, operands[0], operands.size() == 2 ? operands[1] : "", args.password);
  if (args.operation == "add-password" && operands.size() == 3)
    return Report(args.operation,
                  cipher.AddPassword(operands[0].c_str(), operands[1].c_str(), operands[2].c_str()),
                  operands[0]);
  if (args.operation == "remove-password" && operands.size() == 3)
    return Report(
        args.operation,
        cipher.RemovePassword(operands[0].c_str(), operands[1].c_str(), operands[2].c_str()),
        operands[0]);
  return UsageError("crypt " + args.operation + ": unknown operation or wrong arguments");
}
