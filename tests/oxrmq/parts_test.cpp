// The parts of oxrmq that need no broker.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "oxrmq/amqp/acknowledgements.hpp"
#include "oxrmq/amqp/address.hpp"
#include "oxrmq/amqp/backoff.hpp"
#include "oxrmq/amqp/confirms.hpp"
#include "oxrmq/amqp/errors.hpp"
#include "oxrmq/amqp/properties.hpp"
#include "oxrmq/convert/encoding.hpp"
#include "oxrmq/feed/cutahead.hpp"
#include "oxrmq/metrics.hpp"
#include "oxrmq/program.hpp"
#include "oxrrec/runs.hpp"

namespace oxr::mq::test {
namespace {

using rec::ToolError;
using testing::ElementsAre;
using testing::HasSubstr;

// What an exception says, or "" if there is none.
template <class Work>
std::string faultOf(Work work) {
  try {
    work();
  } catch (const ToolError& error) {
    return error.what();
  }
  return {};
}

TEST(Address, IsReadFromAUrlAndShownWithoutThePassword) {
  struct Case {
    const char* url;
    const char* shown;  // or a part of what is wrong with it
    const char* password = "";
  };
  const Case cases[] = {
      {"amqp://host", "amqp://host:5672/"},
      {"amqps://host/", "amqps://host:5671/"},
      {"amqp://u:p%40%2F@host:1/v%2Fw", "amqp://u@host:1/v/w", "p@/"},
      {"amqp://u:a@b@host", "amqp://u@host:5672/", "a@b"},
      {"amqp://u@[::1]:5/x", "amqp://u@[::1]:5/x"},
      {"http://host", "neither amqp:// nor amqps://"},
      {"amqp://u:secret@", "names no host"},
      {"amqp://u:secret@host:x", "no port after the :"},
      {"amqp://host:0", "no port after the :"},
      {"amqp://host:5672x", "no port after the :"},
      {"amqp://[::1", "a [ without a ]"},
      {"amqp://u:secret%4@host", "a % without two"},
      {"amqp://u:secret%4x@host", "a % without two"},
      {"amqp://host?heartbeat=5", "after a ?"},
      {"amqp://u:1/secret@host/v", "an @ after a /"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.url);
    Address address;
    std::string seen = faultOf([&] { address = parseAddress(each.url); });
    if (seen.empty()) {
      EXPECT_EQ(shown(address), each.shown);
      EXPECT_EQ(address.credentials ? address.credentials->password : "", each.password);
    } else {
      EXPECT_THAT(seen, HasSubstr(each.shown));
      EXPECT_THAT(seen, testing::Not(HasSubstr("secret")));
    }
  }
}

TEST(Address, CredentialsAndTargetsAreTwoWordsEach) {
  const Credentials login = parseCredentials("me:a:b\r\nrest", "f");
  EXPECT_EQ(login.user + ' ' + login.password, "me a:b");
  for (const char* const wrong : {"secret", ":secret"})
    EXPECT_THAT(faultOf([&] { parseCredentials(wrong, "f"); }), HasSubstr("f has no first line"));
  EXPECT_THAT(faultOf([] { readCredentials("/nowhere"); }), HasSubstr("/nowhere"));
  EXPECT_EQ(faultOf([] { readCredentials("/dev/zero"); }),
            "cannot read the credentials in /dev/zero: it has more than 64 KiB");
  EXPECT_EQ(faultOf([] { readState("/dev/zero"); }), "cannot read /dev/zero: it has more than 64 KiB");
  EXPECT_THAT(faultOf([] { readState(std::string(300, 'x')); }), HasSubstr("xxx: File name too long"));
  const Target target = parseTarget("e/k/l");
  EXPECT_EQ(target.exchange + ' ' + target.key, "e k/l");
  EXPECT_EQ(shown(parseTarget("/q")), "queue q");
  for (const char* const wrong : {"q", "/"})
    EXPECT_NE(faultOf([&] { parseTarget(wrong); }), "") << wrong;
  EXPECT_NE(faultOf([] { parseTarget('/' + std::string(256, 'q')); }), "");
}

TEST(Address, CredentialsComeFromTheFirstPlaceThatHasThem) {
  const rec::test::Folder folder;
  BrokerOptions options;
  const auto login = [&] {
    const Credentials found = *addressOf(options).credentials;
    return found.user + ':' + found.password;
  };
  EXPECT_EQ(login(), "guest:guest");
  options.url = "amqp://me:url@host";
  EXPECT_EQ(login(), "me:url");
  ::setenv("OXRMQ_USER", "me", 1);
  EXPECT_THAT(faultOf(login), HasSubstr("OXRMQ_USER and OXRMQ_PASSWORD belong together"));
  ::setenv("OXRMQ_PASSWORD", "environment", 1);
  EXPECT_EQ(login(), "me:environment");
  options.credentials = folder.write("login", "me:file\n");
  EXPECT_EQ(login(), "me:file");
  ::unsetenv("OXRMQ_USER");
  ::unsetenv("OXRMQ_PASSWORD");
}

TEST(Refusals, AreCodesThatDoNotPass) {
  EXPECT_TRUE(isRefusal(404, "NOT_FOUND - no queue 'x'"));
  EXPECT_TRUE(isRefusal(403, "ACCESS_REFUSED"));
  EXPECT_FALSE(isRefusal(404, "NOT_FOUND - home node 'a' of durable queue 'q' is down or inaccessible"));
  EXPECT_FALSE(isRefusal(404, "NOT_FOUND - failed to perform operation on queue 'q' in vhost '/' due to timeout"));
  EXPECT_TRUE(isRefusal(406, "PRECONDITION_FAILED - inequivalent arg 'x-queue-type' for queue 'q'"));
  EXPECT_FALSE(isRefusal(406, "PRECONDITION_FAILED - delivery acknowledgement on channel 1 timed out. Timeout value"));
  EXPECT_FALSE(isRefusal(320, "CONNECTION_FORCED - broker forced connection closure"));
}

TEST(Backoff, GrowsToItsLimitAndStartsAnew) {
  Backoff pauses(1);
  for (int longest = 100; longest <= 25600; longest *= 2)
    EXPECT_THAT(pauses.next().count(),
                testing::AllOf(testing::Ge(std::min(longest, 10000) / 2), testing::Le(std::min(longest, 10000))));
  pauses.reset();
  EXPECT_LE(pauses.next().count(), 100);
}

TEST(ConfirmWindow, SettlesInAnyOrder) {
  ConfirmWindow<char> window;
  const auto add = [&](std::uint64_t first, std::string values) {
    for (char& value : values)
      EXPECT_EQ(window.add(first++, std::move(value)), value);
  };
  add(1, "abcdef");
  EXPECT_THAT(window.settle(3, false), ElementsAre('c'));
  EXPECT_THAT(window.settle(3, false), ElementsAre());
  EXPECT_EQ(*window.oldest(), 'a');
  EXPECT_THAT(window.settle(4, true), ElementsAre('a', 'b', 'd'));
  EXPECT_THAT(window.settle(2, true), ElementsAre());
  EXPECT_THAT(window.settle(9, true), ElementsAre());
  EXPECT_EQ(window.size(), 2U);
  EXPECT_THAT(window.takeAll(), ElementsAre('e', 'f'));
  EXPECT_EQ(window.oldest(), nullptr);
  add(7, "g");
  EXPECT_THAT(window.settle(7, true), ElementsAre('g'));
}

TEST(Acknowledgements, StandForAllBefore) {
  Acknowledgements open;
  for (std::uint64_t tag = 1; tag <= 5; ++tag)
    open.taken(tag);
  open.done(2);
  using Next = Acknowledgements::Next;
  EXPECT_EQ(open.next(), std::nullopt);
  open.done(1);
  EXPECT_EQ(open.next(), (Next{2, true}));
  EXPECT_EQ(open.next(), std::nullopt);
  // No answer stands for one that is to be returned, nor does it hold up others.
  open.setApart(3);
  open.done(5);
  EXPECT_EQ(open.next(), std::nullopt);
  open.done(4);
  EXPECT_EQ(open.next(), (Next{4, false}));
  EXPECT_EQ(open.next(), (Next{5, false}));
  EXPECT_EQ(open.next(), std::nullopt);
  EXPECT_FALSE(open.isEmpty());
  open.returned(3);
  EXPECT_TRUE(open.isEmpty());
  open.taken(6);
  open.done(6);
  EXPECT_EQ(open.next(), (Next{6, true}));
}

TEST(Properties, KeepWhatAMessageHasAndTakeMore) {
  Properties first;
  first.setMessageId("id");
  first.setHeader("x-death", std::string_view("broker's"));
  first.setHeader("CC", std::string_view("queue"));
  first.setHeader("BCC", std::string_view("queue"));
  first.setHeader(kRecordHeader, 7);
  first.setHeader(kFileHeader, std::string_view("f"));
  amqp_basic_properties_t original = first.raw();
  original._flags |= AMQP_BASIC_EXPIRATION_FLAG | AMQP_BASIC_USER_ID_FLAG;
  Properties made(original);
  made.dropHeaders("x-");
  made.dropExpiration();
  made.setContentType("t");
  made.setHeader(kRecordHeader, 8);
  const Properties moved(std::move(made));
  const amqp_basic_properties_t& raw = const_cast<Properties&>(moved).raw();
  EXPECT_EQ(messageIdOf(raw), "id");
  EXPECT_EQ(contentTypeOf(raw), "t");
  EXPECT_EQ(contentEncodingOf(raw), "");
  EXPECT_EQ(integerHeader(raw, kRecordHeader), 8);
  EXPECT_EQ(integerHeader(raw, kFileHeader), std::nullopt);
  EXPECT_EQ(textHeader(raw, kFileHeader), "f");
  for (const char* const dropped : {"x-death", "CC", "BCC"})
    EXPECT_EQ(textHeader(raw, dropped), std::nullopt) << dropped;
  EXPECT_EQ(raw._flags & (AMQP_BASIC_EXPIRATION_FLAG | AMQP_BASIC_USER_ID_FLAG), 0U);
  EXPECT_EQ(raw.delivery_mode, 2);
}

TEST(Properties, WholeNumbersOfEachSizeAreRead) {
  const std::pair<std::uint8_t, std::int64_t> cases[] = {{AMQP_FIELD_KIND_I8, -1},  {AMQP_FIELD_KIND_U8, 255},
                                                         {AMQP_FIELD_KIND_I16, -1}, {AMQP_FIELD_KIND_U16, 65535},
                                                         {AMQP_FIELD_KIND_I32, -1}, {AMQP_FIELD_KIND_U32, 4294967295},
                                                         {AMQP_FIELD_KIND_I64, -1}};
  for (const auto& [kind, expected] : cases) {
    amqp_table_entry_t entry{amqp_cstring_bytes("n"), {}};
    entry.value.kind = kind;
    entry.value.value.i64 = -1;
    amqp_basic_properties_t properties{};
    properties._flags = AMQP_BASIC_HEADERS_FLAG;
    properties.headers = {1, &entry};
    EXPECT_EQ(integerHeader(properties, "n"), expected) << static_cast<char>(kind);
  }
}

TEST(FeedState, IsReadAsWritten) {
  const FeedState state{"a file", 100, 11, 7, 9, 65536, 3, 42, 5};
  EXPECT_EQ(parseState(textOf(state), "s"), state);
  for (const std::string& wrong :
       {std::string("x"), textOf(state).substr(0, 12), textOf(state).substr(0, 40), textOf(state).replace(40, 1, "x"),
        textOf(state).insert(textOf(state).find('\n'), " x"), textOf(state).insert(textOf(state).size() - 1, "x")})
    EXPECT_THAT(faultOf([&] { parseState(wrong, "s"); }), HasSubstr("s is no state")) << wrong;
  struct Case {
    FeedState now;
    const char* why;
  };
  const Case cases[] = {{{"a file", 100, 11, 7, 9, 65536, 3}, "^$"},
                        {{"other", 100, 11, 7, 9, 65536, 3}, "about a file"},
                        {{"a file", 101, 11, 7, 9, 65536, 3}, "changed since"},
                        {{"a file", 100, 12, 7, 9, 65536, 3}, "changed since"},
                        {{"a file", 100, 11, 8, 9, 65536, 3}, "changed since"},
                        {{"a file", 100, 11, 7, 8, 65536, 3}, "how the records lie"},
                        {{"a file", 100, 11, 7, 9, 65536, 0}, "--message-bytes 65536 --message-records 3"}};
  EXPECT_THAT(whyNot({"f", 1, 1, 1, 1, 0, 3}, {"f", 1, 1, 1, 1, 4, 3}), HasSubstr("(--message-records 3)"));
  EXPECT_THAT(whyNot({"f", 1, 1, 1, 1, 4, 0}, {"f", 1, 1, 1, 1, 5, 0}), HasSubstr("(--message-bytes 4)"));
  const auto idOf = [](const FeedState& run, std::string_view bytes) { return MessageIds(run).at(5, bytes); };
  for (const Case& each : cases) {
    EXPECT_THAT(whyNot(state, each.now), testing::ContainsRegex(each.why));
    // Messages have the same ids where the work may go on.
    EXPECT_EQ(idOf(state, "abc") == idOf(each.now, "abc"), each.why == std::string("^$")) << each.why;
  }
  EXPECT_THAT(idOf(state, ""), testing::MatchesRegex("a file:5:[0-9a-f]+"));
  // No two messages of other bytes have the same id: each bit counts, and so does the length.
  std::set<std::string> ids;
  for (std::size_t length = 0; length <= 20; ++length)
    for (std::size_t bit = 0; bit <= 8 * length; ++bit) {
      std::string bytes(length, '\0');
      if (bit != 0) bytes[(bit - 1) / 8] = static_cast<char>(1U << (bit - 1) % 8);
      EXPECT_TRUE(ids.insert(idOf(state, bytes)).second) << length << ' ' << bit;
    }
}

TEST(FeedState, GoesUpToTheOldestThatIsNotConfirmed) {
  FeedProgress progress({10, 1});
  EXPECT_EQ(progress.upTo().offset, 10U);
  progress.sent({10, 1}, {20, 2});
  progress.sent({20, 2}, {30, 3});
  progress.sent({30, 3}, {40, 4});
  progress.confirmed({20, 2});
  EXPECT_EQ(progress.upTo().offset, 10U);
  progress.confirmed({10, 1});
  EXPECT_EQ(progress.upTo().records, 3U);
  progress.sent({30, 3}, {40, 4});  // again
  progress.confirmed({30, 3});
  EXPECT_EQ(progress.upTo().offset, 40U);
}

TEST(Outbox, HasWhatIsNotConfirmed) {
  int cut = 0;
  Outbox outbox(
      [&]() -> Part {
        if (++cut == 3) throw std::bad_alloc();
        rec::Chunk chunk;
        chunk.bytes = "ab";
        chunk.origin = {10U * cut, 1U * cut};
        return {chunk};
      },
      {10, 1});
  rec::Chunk first = *outbox.next();
  const rec::Chunk second = *outbox.next();
  outbox.confirmed(second);
  EXPECT_FALSE(outbox.isConfirmed());
  outbox.giveBack({first});
  EXPECT_EQ(outbox.next()->origin.bytes, 10U);
  outbox.confirmed(first);
  EXPECT_TRUE(outbox.isConfirmed());
  EXPECT_EQ(outbox.upTo().offset, 22U);
  // Whatever the cut had in hand is gone.
  EXPECT_THAT(faultOf([&] { outbox.next(); }), HasSubstr("out of memory where"));
  outbox.lost();
  EXPECT_THAT(faultOf([&] { outbox.next(); }), HasSubstr("out of memory for"));
}

TEST(Outbox, SendsAgainWhatComesBackAfterTheEnd) {
  Outbox outbox([] { return Part{rec::Chunk{}, true}; }, {});
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(outbox.hasAny());
    const std::optional<rec::Chunk> last = outbox.next();
    EXPECT_FALSE(outbox.hasAny());
    EXPECT_FALSE(outbox.next());
    outbox.giveBack({*last});
  }
}

TEST(CutAhead, ThreadsGiveAllInOrderAndThenWhatWentWrong) {
  Stop stop(std::chrono::seconds(1));
  std::uint64_t cut = 0;
  const auto next = [&]() -> std::optional<rec::Chunk> {
    if (++cut > 100) throw ToolError("the 101st");
    rec::Chunk chunk;
    chunk.records = cut;
    return chunk;
  };
  {
    CutAhead ahead(next, stop);
    std::uint64_t given = 0;
    const std::string why = faultOf([&] {
      while (true) {
        const Part part = ahead.next();
        if (part.chunk) {
          EXPECT_EQ(part.chunk->records, ++given);
        }
      }
    });
    EXPECT_EQ(given, 100U);
    EXPECT_EQ(why, "the 101st");
  }
  cut = 0;
  CutAhead(next, stop).next();  // goes while there is no room for more
  EXPECT_TRUE(stop.isAsked());
  EXPECT_LT(cut, 100U);
}

// Conversions of the sample customers, in a file of which 1000 bytes and 7 records came before.
class Conversions : public testing::Test {
 protected:
  static rec::RecordPlan::Options options() {
    rec::RecordPlan::Options options;
    options.form.ccsid = 37;
    return options;
  }
  static Converted converted(Conversion& conversion, const std::string& body) {
    return conversion.convert({reinterpret_cast<const unsigned char*>(body.data()), body.size()}, {1000, 7});
  }

  const rec::RecordWorker::Settings records_{.form = {.framing = rec::Framing::rdw}};
  const rec::Layout layout_ = rec::readCopybookFile(OXR_SAMPLES_DIR "/customers.cob");
  const rec::RecordPlan plan_{layout_, options()};
  const std::string bytes_ = rec::test::contentOf(OXR_SAMPLES_DIR "/customers.rdw.bin");
};

TEST_F(Conversions, TellWhereAFaultIs) {
  Decoding decoding(plan_, {.records = records_});
  Encoding encoding(plan_, {.records = records_});
  const std::string lines(converted(decoding, bytes_).output);
  const std::string wrong = rec::test::replaced(lines.substr(0, lines.find('\n') + 1), "1250.75", "\"x\"");
  ASSERT_NE(wrong, lines);
  struct Case {
    Conversion& conversion;
    std::string body;
    const char* reason;
    const char* path;
    int number;
    std::optional<std::uint64_t> record;
    std::optional<std::uint64_t> offset;
  };
  const std::size_t size = lines.size();
  const Case cases[] = {
      {decoding, bytes_ + "no", "record 16 at byte 2350: ", "", 0, 16, 1000 + bytes_.size()},
      {encoding, "\n\n", "the message has no records", "", 0, {}, {}},
      {encoding, lines + "\n{\"CUSTOMER-ID\":x}", "line 10, column 16: ", "", 0, 17, 1000 + size + 16},
      {encoding, "\xEF\xBB\xBF{}", "line 1, ", "CUSTOMER-ID", 0, 8, 1003},
      {encoding, lines + wrong, "line 9, ", "BALANCE", 0, 16, 1000 + size},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.body.substr(each.body.size() - std::min<std::size_t>(each.body.size(), 80)));
    const Converted made = converted(each.conversion, each.body);
    ASSERT_TRUE(made.fault);
    EXPECT_THAT(made.fault->reason, testing::StartsWith(each.reason));
    EXPECT_EQ(made.fault->path, each.path);
    EXPECT_EQ(made.fault->number, each.number);
    EXPECT_EQ(made.fault->record, each.record);
    EXPECT_EQ(made.fault->offset, each.offset);
    EXPECT_TRUE(made.output.empty());
  }
}

TEST_F(Conversions, StopWhereTheOutputIsTooLong) {
  Decoding plain(plan_, {.records = records_});
  const std::string lines(converted(plain, bytes_).output);
  for (const std::size_t spare : {0, 1}) {
    Decoding decoding(plan_, {.records = records_, .longest = lines.size() - spare});
    Encoding encoding(plan_, {.records = records_, .longest = bytes_.size() - spare});
    EXPECT_EQ(converted(decoding, bytes_).fault.has_value(), spare == 1);
    EXPECT_EQ(converted(encoding, lines).fault.has_value(), spare == 1);
    EXPECT_EQ(converted(decoding, bytes_ + bytes_ + bytes_).records, 9U - spare);
    EXPECT_EQ(converted(encoding, lines + lines + lines).records, 9U - spare);
  }
}

TEST_F(Conversions, LeaveOutWhatTheOptionsSay) {
  rec::RecordPlan::Options options;
  options.form.ccsid = 819;
  options.conditions = {"T=1:A"};
  const rec::Layout layout = rec::readCopybook("01 R. 05 T PIC 9. 05 A PIC 9. 05 B REDEFINES A PIC X.", "c");
  const rec::RecordPlan plan(layout, options);
  const rec::RecordWorker::Settings settings{.form = {.framing = rec::Framing::lines},
                                             .onUnknown = rec::OnUnknown::isSkipped};
  Decoding decoding(plan, {.records = settings}), skipping(plan, {.records = settings, .onError = OnError::skip});
  Encoding encoding(plan, {.records = settings});
  struct Case {
    Conversion& conversion;
    const char* body;
    const char* output;
    std::uint64_t records, leftOut, badFields = 0;
  };
  const Case cases[] = {
      {decoding, "17\n2b\n3c\n", "{\"T\":1,\"A\":7}\n", 1, 2},
      {decoding, "2b\n3c\n", "", 0, 2},
      {skipping, "17\n1x\n18\n2b\n", "{\"T\":1,\"A\":7}\n{\"T\":1,\"A\":8}\n", 2, 2, 1},
      {encoding, "{\"T\":1,\"A\":7}\n{\"RAW\":\"41\"}\n", "17\n", 1, 1},
      {encoding, "{\"RAW\":\"41\"}\n", "", 0, 1},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.body);
    const Converted made = converted(each.conversion, each.body);
    EXPECT_FALSE(made.fault) << made.fault->reason;
    EXPECT_EQ(made.output, each.output);
    EXPECT_EQ(made.records, each.records);
    EXPECT_EQ(made.leftOut, each.leftOut);
    EXPECT_EQ(made.badFields, each.badFields);
  }
}

TEST(Metrics, AreLinesThatPrometheusReads) {
  Counters counters;
  counters.records = 12;
  counters.convertingNanoseconds = 1'500'000'000;
  const std::string text = metricsText(counters);
  EXPECT_THAT(text, HasSubstr("# TYPE oxrmq_records_total counter\noxrmq_records_total 12\n"));
  EXPECT_THAT(text, HasSubstr("\noxrmq_converting_seconds_total 1.5"));
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    EXPECT_THAT(line, testing::MatchesRegex("(# (HELP|TYPE) oxrmq_[a-z_]+_total .+|oxrmq_[a-z_]+_total [0-9.]+)"));
}

TEST(Metrics, TellOnceThatTheyCannotBeWritten) {
  std::ostringstream messages;
  const rec::Console console{.messages = messages, .program = "oxrmq"};
  const Counters counters;
  Log log(console);
  // Written at the start and at the end.
  MetricsFile("/nowhere/m", counters, log);
  EXPECT_EQ(messages.str(), "oxrmq: cannot write /nowhere/m: No such file or directory\n");
}

// What oxrmq tells that ends with nothing usable. Words are separated by blanks.
std::string messagesOf(const std::string& arguments, int input = 0) {
  std::ostringstream messages;
  std::istringstream stream(arguments);
  const std::vector<std::string> words{std::istream_iterator<std::string>(stream), {}};
  std::vector<const char*> pointers;
  for (const std::string& word : words)
    pointers.push_back(word.c_str());
  EXPECT_EQ(rec::runCommand(kOxrmq, pointers, {input, 1, messages}), rec::kFailed);
  return messages.str();
}

constexpr char kNobody[] = " --url amqp://127.0.0.1:1";

// What tells where messages begin, and which records they have, is in the state.
TEST(Oxrmq, FeedsOnOnlyWithTheSameSettings) {
  const rec::test::Folder folder;
  const std::string copybook =
      folder.write("c.cob", "01 R. 05 T PIC 9. 05 A PIC X. 05 B REDEFINES A PIC X. 01 S PIC XX.");
  const std::string fed = "feed " + folder.write("f", std::string("\0\0021a", 4)) + " --to /a --resume " +
                          folder.path("state") + " --copybook " + copybook + kNobody;
  const std::string usual = " --records length2 --ccsid 819";
  const auto isNotReached = HasSubstr("nobody answers there");
  const auto isOther = HasSubstr("the options or the copybook that tell how the records lie");
  EXPECT_THAT(messagesOf(fed + usual), isNotReached);
  std::vector<std::string> others = {" --records fixed --ccsid 819", " --records length2 --ccsid 850"};
  for (const char* const more :
       {"--length-includes-header yes", "--skip-header 3", "--skip-trailer 3", "--range 0-3", "--first-record 2",
        "--record S", "--odo fixed", "--format free", "--binary-sizes 1-8", "--dialect gnucobol", "--when T=1:A",
        "--field T:blank-numbers=zero", "--integers little", "--ascii-signs letters", "--blank-numbers zero",
        "--low-values zero", "--lenient-numbers"})
    others.push_back(usual + ' ' + more);
  for (const std::string& other : others)
    EXPECT_THAT(messagesOf(fed + other), isOther) << other;
  EXPECT_THAT(messagesOf(fed + usual), isNotReached);
  std::ofstream(copybook, std::ios::app) << "\n";
  EXPECT_THAT(messagesOf(fed + usual), isOther);
}

// What is wrong before a broker is asked.
TEST(Oxrmq, TellsWhatItCannotWorkWith) {
  const std::string samples = OXR_SAMPLES_DIR;
  const rec::test::Folder folder;
  const std::string records = folder.write("c.bin", rec::test::contentOf(samples + "/customers.rdw.bin"));
  const std::string copybook = folder.write("c.cob", rec::test::contentOf(samples + "/customers.cob"));
  const std::string fed = "feed " + records + " --records rdw --to /a ";
  const std::string consume = " --from a --to /b --errors /c --copybook " + samples + "/customers.cob --ccsid 37";
  const std::string encrypted = "decode --url amqps://localhost" + consume + " --tls-ca ";
  std::filesystem::resize_file(folder.write("large", ""), (4U << 20) + 1);
  const rec::FileDescriptor unreadable = rec::FileDescriptor::owned(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  struct Case {
    std::string arguments;
    const char* message;
    int input = 0;
  };
  const Case cases[] = {
      {"feed x --to /a", "--copybook has to tell"},
      {"feed - --records rdw --to /a --resume s", "--resume is not for standard input"},
      {"feed x --records rdw", "--to is required"},
      {"feed x --records rdw --to /a --source " + std::string(201, 'x'), "--source"},
      {"feed x --records rdw --to /a --type " + std::string(256, 'x'), "--type: is longer"},
      {"take --from " + std::string(256, 'x'), "--from: is longer"},
      {"feed - --records rdw --to /a", "--source"},
      {"feed x --records auto --to /a --resume s --copybook c", "--records auto"},
      {"feed /nowhere --records rdw --to /a", "cannot open /nowhere"},
      {"decode --records auto" + consume, "--records: auto is none of bdw|"},
      {"decode --consumers 0" + consume, "0 is no whole number from 1 to 256"},
      {"decode --from b --from a" + consume, "--from a is given twice"},
      {"decode --grace -1" + consume, "--grace: -1 is no whole number"},
      {"decode --url amq://x" + consume, "neither amqp:// nor amqps://"},
      {"decode --from a --to /b --copybook c --ccsid 37", "--errors is required"},
      {"decode --credentials /nowhere" + consume, "cannot read the credentials in /nowhere"},
      {"decode --credentials me:secret" + consume, "cannot read the file of --credentials"},
      {"decode" + consume + " amqp://me:se:cr@et@host", "amqp://me:...@host"},
      {"feed amqp://me:secret@host --records rdw --to /a", "cannot open amqp://me:...@host"},
      {fed + "--metrics " + records, "c.bin: it is an input, too"},
      {fed + "--resume " + folder.path("./c.bin"), "c.bin: it is an input, too"},
      {fed + "--resume " + folder.path("x/s"), "cannot write"},
      {fed + "--metrics s --resume s", "cannot write s: it is an input, too"},
      {"decode --from a --to /b --errors /c --ccsid 37 --copybook " + copybook + " --metrics " + copybook,
       "c.cob: it is an input, too"},
      {"encode --credentials " + copybook + " --metrics " + copybook + consume, "c.cob: it is an input, too"},
      {"encode --on-error null" + consume, "null is none of errors|skip"},
      {encrypted + folder.path(""), "it is no file"},
      {encrypted + folder.path("large"), "large: it has more than 4 MiB"},
      {encrypted + copybook, "cannot use the certificates in"},
      {encrypted + "/nowhere", "cannot use the certificates in /nowhere"},
      {fed + "--wait 1" + kNobody, "nobody answers there; trying again in 0."},
      {"feed - --source s --to /a --ccsid 37 --records auto --copybook " + copybook,
       "cannot read standard input: Bad file descriptor", unreadable.get()},
      {"feed - --source s --to /a --records rdw", "standard input: Bad file descriptor", 1 << 20},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.arguments);
    const std::string messages = messagesOf(each.arguments, each.input);
    EXPECT_THAT(messages, HasSubstr(each.message));
    EXPECT_THAT(messages, testing::Not(testing::ContainsRegex("secret|se:cr")));
  }
  EXPECT_EQ(folder.names(), "c.bin c.cob large");
}

}  // namespace
}  // namespace oxr::mq::test
