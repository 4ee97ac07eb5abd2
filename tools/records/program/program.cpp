#include "records/program/program.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "records/plan/nearname.hpp"
#include "records/program/help/model.hpp"
#include "records/program/printablestream.hpp"

namespace oxr::rec {

namespace {

// A word may be a URL with a password, "amqp://user:password@host", in the wrong place: it is not shown.
std::string withoutPasswords(std::string text) {
  constexpr std::string_view kBegin = "://";
  for (std::size_t at = text.find(kBegin); at != std::string::npos; at = text.find(kBegin, at)) {
    at += kBegin.size();
    const std::size_t colon = text.find(':', at);
    const std::size_t end = text.rfind('@', text.find_first_of(" \t\n", at));
    if (end != std::string::npos && colon < end) text.replace(colon + 1, end - colon - 1, "...");
  }
  return text;
}

int failed(const Console& console, const std::string& text) {
  console.messages << console.program << ": " << withoutPasswords(text) << '\n';
  return kFailed;
}

// Runs the work, and tells whatever ends it.
int guarded(const Work& work, const Console& console) {
  try {
    return work(console);
  } catch (const OutputClosed&) {
    return kDone;
  } catch (const KelException& failure) {
    return failed(console, faultText(failure));
  } catch (const std::bad_alloc&) {
    return failed(console, "out of memory");
  } catch (const std::system_error& error) {
    // What a thread says that cannot be started is no sentence.
    const bool isThread = error.code() == std::errc::resource_unavailable_try_again;
    return failed(console, std::string(isThread ? "cannot start a thread: " : "") + error.what());
  } catch (const std::exception& error) {
    return failed(console, error.what());
  }
}

int write(const std::string& text, const Console& console) {
  return guarded(
      [&](const Console&) {
        openOutput(kStandardStream, console).write(text);
        return kDone;
      },
      console);
}

std::string meant(std::string_view name) {
  return name.empty() ? std::string() : "; is " + std::string(name) + " meant?";
}

// What the parser says in words of its own, "--ccsid: At Most 1 required but received 2", as people would say it.
std::string wordsOf(const CLI::App& part, const CLI::ParseError& error) {
  std::string said = error.what();
  const std::string option = said.substr(0, said.find(':'));
  const auto is = [&error](CLI::ExitCodes code) { return error.get_exit_code() == static_cast<int>(code); };
  if (is(CLI::ExitCodes::ExtrasError)) return "there is no use for " + part.remaining().front();
  if (is(CLI::ExitCodes::ConversionError)) return "there is no " + said.substr(said.find("--"));
  if (!is(CLI::ExitCodes::ArgumentMismatch)) return said;
  return option +
         (said.find("At Most") != std::string::npos ? " is given more than once" : " is given without a value");
}

// What is wrong with the arguments of a command. An option that it does not have is told before all else: it often is
// why something is missing.
std::string faultOf(const CLI::App& part, const CLI::ParseError& error) {
  constexpr std::string_view kStart = "--";
  const std::vector<std::string> unknown = part.remaining();
  const auto option = std::find_if(unknown.begin(), unknown.end(), [](const auto& word) { return word[0] == '-'; });
  if (option == unknown.end()) return wordsOf(part, error);
  const CommandText text = textOf(part);
  std::vector<std::string_view> names;
  for (const OptionText& known : text.options)
    if (known.names.back().starts_with(kStart)) names.push_back(std::string_view(known.names.back()).substr(2));
  const std::size_t begin = std::min(option->find_first_not_of('-'), option->size());
  const std::string_view nearest = nearestName(std::string_view(*option).substr(begin), names);
  return "there is no option " + *option + meant(nearest.empty() ? std::string() : std::string(kStart) += nearest);
}

int tell(const CLI::App& part, const CLI::ParseError& error, const Console& console) {
  return failed(console, faultOf(part, error) + " (" + std::string(console.program) + ' ' + part.get_name() +
                             " --help tells more)");
}

// The first argument is no command.
int tellNoCommand(const Program& program, std::string_view given, const Console& console) {
  std::vector<std::string_view> names{"help"};
  for (const Command& command : program.commands)
    names.emplace_back(command.name);
  std::string text = "no command is called " + std::string(given) + meant(nearestName(given, names));
  if (given.empty() || given[0] == '-') text = "the first argument is to be a command";
  return failed(console, text + " (" + program.name + " help lists them)");
}

struct HelpOptions {
  std::string subject;
  std::string form;
};

// The command "help". The build makes the man page and the completion of it.
int help(const Program& program, const HelpOptions& options, const Console& console) {
  const std::vector<CommandText> all = textOfAll(program);
  if (options.form == "man") return write(manPage(program, all), console);
  if (options.form == "bash") return write(bashCompletion(program, all), console);
  if (options.subject.empty()) return write(overviewHelp(program, all), console);
  for (const CommandText& command : all)
    if (command.name == options.subject) return write(commandHelp(program, command), console);
  for (const Topic& topic : program.topics)
    if (topic.name == options.subject) return write(topicHelp(topic, all), console);
  return failed(console, "no command or topic is called " + options.subject + "; " + program.name + " help lists them");
}

}  // namespace

int runCommand(const Program& program, std::span<const char* const> arguments, const Console& outside) {
  PrintableStream messages(outside.messages);
  const Console console{outside.input, outside.output,   messages, outside.messagesOnTerminal,
                        program.name,  &outside.messages};
  CLI::App app(sentence(program.brief), program.name);
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string(program.name) + ' ' + program.version);
  const std::string_view name = arguments.empty() ? "" : arguments.front();
  Work work;
  const CLI::App* part = nullptr;
  for (const Command& command : program.commands) {
    CLI::App& added = *app.add_subcommand(command.name, command.brief);
    // Only the options of the command at hand are built: that takes longer than to read them.
    if (name != command.name) continue;
    work = command.prepare(added);
    part = &added;
  }
  HelpOptions wanted;
  CLI::App& helping = *app.add_subcommand("help", "tell about a command or a topic");
  helping.add_option("SUBJECT", wanted.subject, "a command or a topic");
  helping.add_option("--as", wanted.form, "the man page, or a completion for bash")
      ->check(CLI::IsMember({"man", "bash"}));
  if (name == "help") {
    work = [&](const Console& given) { return help(program, wanted, given); };
    part = &helping;
  }
  try {
    // The parser takes the arguments in reverse order.
    app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::CallForHelp&) {
    return write(part != nullptr && part != &helping ? commandHelp(program, textOf(*part))
                                                     : overviewHelp(program, textOfAll(program)),
                 console);
  } catch (const CLI::CallForVersion& version) {
    return write(std::string(version.what()) + '\n', console);
  } catch (const CLI::ParseError& error) {
    return part == nullptr ? tellNoCommand(program, name, console) : tell(*part, error, console);
  }
  if (!work) return tellNoCommand(program, name, console);
  return guarded(work, console);
}

}  // namespace oxr::rec
