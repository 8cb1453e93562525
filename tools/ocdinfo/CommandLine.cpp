/*
 * Turns the argument vector into an Options record using CLI11. Describe declares the tool's
 * options and every command through Grammar. Grammar's callbacks write straight into the Options
 * object that ParseCommandLine owns. ParseCommandLine seeds the chip from the environment, runs
 * the parse, and turns help, version and parse errors into exit statuses. Usage, Innermost and
 * FirstOperand word those errors. On success it records the chosen command and crypt operation, or
 * answers the help command itself.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

#include "dbginfo/version.h"
#include "util/SourceRoot.h"

namespace {
// Used only when $DBGINFO_CHIP is unset or empty; --chip overrides either.
constexpr const char* kDefaultChip = "KX2A";

// Appended to the top-level usage.
constexpr const char* kToolFooter =
    "ADDR: hex, 0x12000 or 12000 (bank 1, offset 0x2000), or bank:offset in hex (1:2000).\n"
    "\"ocdinfo COMMAND --help\" or \"ocdinfo help COMMAND\" shows the usage of a command.\n"
    "\n"
    "Exit status: 0 success; 1 the load failed, or an address, symbol or type asked for is\n"
    "not there; 2 usage error. addr2line exits as GNU addr2line does (0 once the file is\n"
    "loaded); crypt with 10 + the cipher's result (see \"ocdinfo crypt --help\").";

// Appended to addr2line's own usage.
constexpr const char* kAddr2lineFooter =
    "Each answer: FILE:LINE, ??:0 when no line record covers the address; with -f the\n"
    "function's name on the line before, with -a the address (0x0001200e, or bank:offset\n"
    "when it does not fit 32 bits) before that; -p writes them on one line\n"
    "(ADDRESS: FUNCTION at FILE:LINE). The function is the stab function that holds the\n"
    "address, else the untyped or function symbol of the symbol tables closest at or below\n"
    "it in its section (the assembler's .L labels skipped); ?? when there is none.\n"
    "Without ADDR operands the addresses are read from stdin, several to a line; each\n"
    "answer is flushed when no further input is waiting, so that a program can drive the\n"
    "command as a coprocess.\n"
    "Exit status as GNU addr2line's: 0 once the file is loaded (an address that cannot be\n"
    "read is reported on stderr and answered ??:0), 1 when the file cannot be loaded;\n"
    "2 for a usage error.";

// Appended to crypt's usage. The statuses listed here are those that CryptCommand's exit mapping
// produces.
constexpr const char* kCryptFooter =
    "The file cipher that encrypted INI and symbol files use, in its newer (\"ZENC\")\n"
    "format; \".zif\" files are also read in the older one.\n"
    "Exit status: 0 success, else 10 + the cipher's result: 11 the source cannot be opened\n"
    "(for add-password: the password is listed already), 12 the output cannot be written\n"
    "or would be the source itself, 13 the work file beside the target cannot be written,\n"
    "14 password refused, 15 the password to remove is not after the first, 16 not\n"
    "encrypted (or made with other cipher values), 17 the output path is too long.";

// The parts every command is built of. The callbacks it gives the parser refer to the
// options, never to the grammar, which is gone when the parse runs.
class Grammar {
 public:
  // Keeps references only, so app and options must outlive every call that adds to the grammar.
  Grammar(CLI::App& app, Options& options) : m_App(app), m_Options(options) {}

  // A command; the tool's own options stay valid after its name.
  // what is a line of the tool's list of commands; details, if any, end the command's
  // own usage.
  static CLI::App* Command(CLI::App& parent, const std::string& name, const std::string& what,
                           const std::string& details = "") {
    // With fallthrough, an option the command does not know is passed up to its parent. That is
    // how --chip or --trace still work after the command name.
    CLI::App* command = parent.add_subcommand(name, what);
    command->fallthrough();
    if (!details.empty()) command->footer(details);
    return command;
  }

  CLI::App* Command(const std::string& name, const std::string& what,
                    const std::string& details = "") {
    // Adds a command directly under the tool.
    return Command(m_App, name, what, details);
  }

  // A command whose only operand is the object file.
  CLI::App* FileCommand(const std::string& name, const std::string& what,
                        const std::string& details = "") {
    CLI::App* command = Command(name, what, details);
    File(*command);
    return command;
  }

  void File(CLI::App& command) {
    // type_name("") keeps a placeholder out of the usage line, where the operand's name already
    // stands.
    command.add_option("FILE", m_Options.file, "the program's object file (.ocd)")
        ->required()
        ->type_name("");
  }

  // One operand after FILE, in the order the command declares them.
  void Operand(CLI::App& command, const std::string& name, const std::string& what,
               bool required = true) {
    // Each operand appends to the shared list as it is read. A command's operands therefore land
    // in options.operands in the order the parser meets them, and optional ones may be absent from
    // the end.
    command
        .add_option_function<std::string>(
            name,
            [&options = m_Options](const std::string& text) { options.operands.push_back(text); },
            what)
        ->required(required)
        ->type_name("");
  }

  // Any number of operands after FILE.
  void Operands(CLI::App& command, const std::string& name, const std::string& what) {
    // Collects every remaining positional argument into options.operands.
    command.add_option(name, m_Options.operands, what)->type_name("");
  }

  // The validator below rejects bad text with a readable message before the callback runs. The
  // callback's ParseAddress therefore only ever sees text it accepts.
  void At(CLI::App& command) {
    command
        .add_option_function<std::string>(
            "--at",
            [&options = m_Options](const std::string& text) { options.at = ParseAddress(text); },
            "look names up from the innermost scope at ADDR (default: the first top-level "
            "scope, the one that 0:0 finds, with every global)")
        ->type_name("ADDR")
        ->check(CLI::Validator(
            [](std::string& text) {
              return ParseAddress(text)
                         ? std::string()
                         : "not an address: '" + text + "' (0x12000, 12000 or bank:offset)";
            },
            ""));
  }

  // -e FILE and --common-range, shared by addr2line and line2addr.
  void Lookup(CLI::App& command) {
    // Both lookup commands take the object file through -e rather than as an operand. Neither gets
    // File().
    command.add_option("-e,--exe", m_Options.file, "the program's object file (.ocd)")
        ->type_name("FILE")
        ->required();
    command
        .add_option_function<std::string>(
            "--common-range",
            [&options = m_Options](const std::string& text) {
              // ParseRange's result is not tested here: text reaching this callback has already
              // passed the check below, which calls the same function.
              Options::Range range;
              ParseRange(text, range.begin, range.end);
              options.commonRange = range;
            },
            "offsets shared by all banks (hex), looked up in bank 0")
        ->type_name("BEGIN-END")
        ->check(CLI::Validator(
            [](std::string& text) {
              uint32_t begin = 0, end = 0;
              return ParseRange(text, begin, end)
                         ? std::string()
                         : "not a range: '" + text + "' (BEGIN-END, hex offsets)";
            },
            ""));
  }

 private:
  CLI::App& m_App;
  Options& m_Options;
};

// demangleStyle, inlines and helpTopic are the caller's locals, not Options fields. Only helpTopic
// is read after the parse, by the help command.
void Describe(CLI::App& app, Options& o, std::string& demangleStyle, bool& inlines,
              std::string& helpTopic) {
  app.description("Looks into the debug information of a built program (FILE.ocd).");
  app.footer(kToolFooter);
  // Exactly one command must follow the tool's options. A run without one fails the parse with a
  // RequiredError, which ParseCommandLine words as "no command given".
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("ocdinfo ") + DBGINFO_VERSION,
                       "the version of the tool and its library");
  app.add_option("--chip", o.chip, "chip model (default: $DBGINFO_CHIP, else KX2A)")
      ->type_name("NAME");
  // --chip, --trace and --source-root are declared on the tool itself, so with fallthrough they
  // are accepted after any command name too.
  app.add_flag("--trace", o.trace, "the loader's progress lines on stderr");
  // The root is applied inside the parse callback, before any command runs, rather than stored in
  // Options.
  app.add_option_function<std::string>(
         "--source-root", [](const std::string& root) { SetSourceRoot(root); },
         "the folder that relative source names are resolved against (default: "
         "$DBGINFO_SOURCE_ROOT, else the folder above the tool's own)")
      ->type_name("DIR");

  Grammar g(app, o);
  g.FileCommand("summary", "chip family, sections and the size of every table");
  g.FileCommand("files", "index and path of each source file",
                "A path resolved against the source root is followed by the name the object\n"
                "file records.");
  g.FileCommand("lines", "every line record by bank and section: file:line bank:offset size");

  CLI::App* functions = g.FileCommand(
      "functions", "every function, banks and addresses in order",
      "One line each: name and parameters, begin-end, body range, line, local and frame\n"
      "size (signed: offsets from the frame base, negative below it), file.");
  // Optional (false), so the functions command runs without a pattern when REGEX is left out.
  g.Operand(*functions, "REGEX", "only the functions whose name it matches somewhere", false);

  g.FileCommand("scopes", "the scope forest as a tree",
                "Each scope (range, file index, symbol count), under it its symbols sorted by\n"
                "name as symbols prints them, then the scopes nested in it.");

  CLI::App* symbols = g.FileCommand(
      "symbols", "symbols as the host finds them from a scope",
      "Each NAME as the host finds it from the scope, climbing to the enclosing scopes;\n"
      "without names every symbol of that scope and of those around it, sorted by name.\n"
      "A symbol: name, address pair, storage class, memory space, bit offset, its type's\n"
      "size in bits and spelling.");
  g.At(*symbols);
  g.Operands(*symbols, "NAME", "symbols to look up");

  g.FileCommand("types", "every type record: index, kind, size in bits, flags, spelling");

  CLI::App* ptype = g.FileCommand(
      "ptype", "one type, or the type of a variable",
      "The type as the host finds it by name: a C-like declaration, for structures and\n"
      "unions one member a line with its bit offset and bit count; then kind, size, flags,\n"
      "base type, bounds, members. A name that is no type: the variable as symbols finds\n"
      "it, then its type.");
  g.Operand(*ptype, "NAME",
            "a type (\"unsigned NAME\" for the unsigned one; \"struct NAME\", \"union NAME\" "
            "or \"enum NAME\" for the first record of that kind) or a variable");
  ptype->add_flag("--expand", o.expand,
                  "add the definition found by name of each named cross reference that the "
                  "type is or its members point to");
  g.At(*ptype);

  CLI::App* dump = g.FileCommand(
      "dump", "the whole database as one JSON document",
      "Files, line records, functions, scopes with their symbols and types, in a stable\n"
      "order, for comparing two loads.");
  // Required, so "dump" without --json is a usage error.
  dump->add_flag("--json", o.json, "JSON, the only form (required)")->required();

  CLI::App* map = g.FileCommand(
      "map", "the program's memory at a glance",
      "Each bank with its sections (those of the object file that have an address) and\n"
      "its functions, and the share of their bytes that line records cover.");
  map->add_option("--svg", o.svg, "draw it as an SVG picture into OUT (- for stdout)")
      ->type_name("OUT");

  CLI::App* addr2line =
      g.Command("addr2line", "the source line (and function) of each address", kAddr2lineFooter);
  g.Lookup(*addr2line);
  addr2line->add_flag("-a,--addresses", o.answer.addresses, "write each address first");
  addr2line->add_flag("-f,--functions", o.answer.functions, "write the function's name too");
  addr2line->add_flag("-p,--pretty-print", o.answer.pretty, "one line per answer");
  addr2line->add_flag("-s,--basenames", o.answer.basenames,
                      "the source file's name without its folders");
  // -i and -C bind to variables that ParseCommandLine does not read afterwards. They are accepted
  // for compatibility with GNU addr2line's command line without changing the answers.
  addr2line->add_flag("-i,--inlines", inlines,
                      "accepted; this format records no inlined calls, so each address "
                      "answers one place");
  addr2line->add_flag("-C,--demangle", demangleStyle,
                      "accepted, with or without =STYLE; the names of this format are C "
                      "names, written as recorded");
  addr2line->add_flag("--json", o.answer.json,
                      "one JSON object per answer: input, address, bank, offset, function, "
                      "file, line");
  // Without operands, options.operands stays empty, and the footer has the addresses read from
  // stdin instead.
  g.Operands(*addr2line, "ADDR", "the addresses to look up (default: those on stdin)");

  CLI::App* line2addr = g.Command(
      "line2addr", "every address of a source line",
      "Every address of the line in every file SOURCE names (its path, the name as\n"
      "recorded, or the path's tail): bank:offset size file. Status 1 only when none has\n"
      "code for the line.");
  g.Lookup(*line2addr);
  // SOURCE:LINE arrives as one string in options.operands. Splitting it is left to the command.
  g.Operand(*line2addr, "LOCATION", "SOURCE:LINE, the source file and the line");

  CLI::App* crypt =
      g.Command("crypt", "the file cipher of encrypted INI and symbol files", kCryptFooter);
  // crypt itself does nothing; one of its operations must follow it.
  crypt->require_subcommand(1);
  const auto password = [&o](CLI::App& operation) {
    operation.add_option("-p,--password", o.password, "the password")->type_name("PASSWORD");
  };
  // The operands past the first `required` may be left out.
  const auto operation = [&](const std::string& name, const std::string& what,
                             const std::vector<std::string>& operands, std::size_t required) {
    // The static overload is called so that the operation hangs under crypt rather than under the
    // tool.
    CLI::App* command = Grammar::Command(*crypt, name, what);
    for (std::size_t i = 0; i < operands.size(); ++i)
      g.Operand(*command, operands[i], "", i < required);
    return command;
  };
  password(*operation("encrypt", "encrypt SOURCE into DEST", {"SOURCE", "DEST"}, 2));
  password(*operation("decrypt",
                      "decrypt SOURCE and print the path written: DEST may be a folder, a file "
                      "or left out (then the plain file's stored name beside SOURCE)",
                      {"SOURCE", "DEST"}, 1));
  operation("check", "whether FILE is encrypted, and with how many passwords", {"FILE"}, 1);
  operation("add-password",
            "add NEW to the passwords of FILE; MASTER is the first of its list (any text when "
            "the file was encrypted without a password)",
            {"FILE", "MASTER", "NEW"}, 3);
  operation("remove-password", "remove PASSWORD from those of FILE after the first, MASTER",
            {"FILE", "MASTER", "PASSWORD"}, 3);

  // Added directly rather than through Command, so it has no fallthrough.
  CLI::App* help = app.add_subcommand("help", "the usage of COMMAND, or of the tool");
  help->add_option("COMMAND", helpTopic, "a command");
}

// Reports a usage error and where to read the usage of command.
int Usage(const CLI::App& command, const std::string& message, std::ostream& err) {
  // Climbs the parents to build the full command path, such as "ocdinfo crypt encrypt". The hint
  // then names the usage that applies.
  std::string name = command.get_name();
  for (const CLI::App* parent = command.get_parent(); parent != nullptr;
       parent = parent->get_parent())
    name = parent->get_name() + " " + name;
  err << "ocdinfo: " << message << "\n(" << name << " --help shows the usage)\n";
  return kExitUsage;
}

// The innermost command the parse has met.
const CLI::App& Innermost(const CLI::App& app) {
  // Follows the first subcommand met at each level: for "crypt decrypt" it reaches decrypt.
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return *command;
}

// The first argument that is neither an option of the tool nor an option's value: the
// command the user meant; empty when there is none.
std::string FirstOperand(const CLI::App& app, const std::vector<std::string>& args) {
  // args[0] is the program name and is skipped.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" the next argument is the operand, even if it starts with a dash.
    if (arg == "--") return i + 1 < args.size() ? args[i + 1] : "";
    // A single "-" counts as an operand as well, since it is shorter than two characters.
    if (arg.size() < 2 || arg[0] != '-') return arg;
    const std::size_t equals = arg.find('=');
    const CLI::Option* option = app.get_option_no_throw(arg.substr(0, equals));
    // An option that takes a value, given without "=", consumes the next argument too. Thus
    // "--chip KX1A foo" reports foo, not KX1A.
    if (option != nullptr && option->get_type_size() != 0 && equals == std::string::npos) ++i;
  }
  return "";
}
}  // namespace

std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Options& options,
                                    std::ostream& out, std::ostream& err) {
  // Set before Describe binds --chip to the same field, so an explicit --chip given on the line
  // replaces this default.
  const char* chip = std::getenv("DBGINFO_CHIP");
  options.chip = chip != nullptr && *chip != '\0' ? chip : kDefaultChip;

  CLI::App app;
  app.name("ocdinfo");
  std::string demangleStyle, helpTopic;
  bool inlines = false;
  Describe(app, options, demangleStyle, inlines, helpTopic);

  std::vector<const char*> argv;
  // The pointers stay valid because args is not modified while the parse runs.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    // CLI11 throws this for --help; the comment's innermost command is the one whose usage is
    // printed.
    out << app.help();  // the innermost command's
    return kExitOk;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& error) {
    // The error came before any command was recognized. FirstOperand then decides between a
    // missing command and an unknown one.
    if (app.get_subcommands().empty()) {
      const std::string command = FirstOperand(app, args);
      if (command.empty() && error.get_name() == "RequiredError")
        return Usage(app, "no command given", err);
      if (!command.empty()) return Usage(app, "unknown command '" + command + "'", err);
    }
    // Otherwise the error is reported with the usage hint of the deepest command reached, e.g.
    // "ocdinfo crypt encrypt --help".
    return Usage(Innermost(app), error.what(), err);
  }
  // The parse succeeded and require_subcommand(1) holds, so exactly one command is present.
  const CLI::App* command = app.get_subcommands().front();
  options.command = command->get_name();
  // Only crypt has operations, so options.operation stays as it was for every other command.
  if (!command->get_subcommands().empty())
    options.operation = command->get_subcommands().front()->get_name();
  // nullopt tells the caller to run the command now named in options.command.
  if (options.command != "help") return std::nullopt;
  if (helpTopic.empty()) {
    // Prints the top-level usage in Normal mode, the same text as "ocdinfo --help".
    out << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
    return kExitOk;
  }
  try {
    // get_subcommand throws OptionNotFound for a name the tool does not define. That is reported
    // as an unknown command below.
    out << app.get_subcommand(helpTopic)->help(app.get_name());
    return kExitOk;
  } catch (const CLI::OptionNotFound&) {
    return Usage(app, "unknown command '" + helpTopic + "'", err);
  }
}
