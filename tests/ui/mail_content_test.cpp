// The mail content reader on good and hostile texts, the language a mail's texts are shown in,
// and the mailbox order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/state/email_info.h"
#include "game/state/global_data.h"
#include "protocol/system.pb.h"

namespace game {
namespace {

using Language = sdk::ZylEnum::LanguageType;

// Holds the five numbers of an attachment in a form the tests can compare: the defaulted equality
// lets whole lists be checked in one expectation, order included.
struct Object {
  int32_t type, subtype, quality, level, num;
  friend bool operator==(const Object&, const Object&) = default;
};

std::vector<Object> Objects(const EmailData& data) {
  std::vector<Object> out;
  for (const EmailObject& o : data.objects) {
    out.push_back({o.type, o.subtype, o.quality, o.level, o.num});
  }
  return out;
}

// The cases show two levels of damage. Text that is not one complete JSON object in valid UTF-8
// yields nothing, even if a good title stands in it. Inside a valid object, a member of the wrong
// shape is dropped alone and its neighbours are still read.
struct ReadCase {
  const char* name;
  std::string text;
  std::vector<Object> objects;
  std::string titleEn;  // the title under "En", "" when none was read
  std::string bodyEn;   // the body as shown to an English player
};

// Nested(3) gives "[[[]]]". The depth of 100000 used below makes 200000 brackets, enough to
// threaten the stack of a reader that recurses once per level.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

// Numbers are clamped, not wrapped: 99999999999 becomes 2147483647, and 18446744073709551615,
// which would turn into -1 if cast to a signed type, is held at the same upper limit. The lower
// limit is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(MailContentTest, ReadsWhatIsReadableAndNothingElse) {
  // The texts are raw strings, so the JSON reader sees the backslashes as written. "\n" is a line
  // feed to JSON itself, while "\\n" reads as a backslash and an n, which the body must then turn
  // into a line feed. Hence "a\nb\\nc" is shown as three lines.
  const ReadCase cases[] = {
      {"one diamond attachment without quality or level",
       R"({"objects":[{"type":1,"subtype":2,"num":50}],"title":{"En":"Gift","Zh_Hans":"礼物"},)"
       R"("content":{"En":"Thanks\\nfor playing"}})",
       {{1, 2, 0, 0, 50}},
       "Gift",
       "Thanks\nfor playing"},
      {"every member, unknown members ignored",
       R"({"objects":[{"type":1,"subtype":1,"quality":3,"level":4,"num":7,"extra":"x"}],)"
       R"("sender":"gm","title":{"En":"A"}})",
       {{1, 1, 3, 4, 7}},
       "A",
       ""},
      {"several attachments in order",
       R"({"objects":[{"type":1,"subtype":1,"num":1},{"type":1,"subtype":3,"num":2},)"
       R"({"type":1,"subtype":2,"num":3}]})",
       {{1, 1, 0, 0, 1}, {1, 3, 0, 0, 2}, {1, 2, 0, 0, 3}},
       "",
       ""},
      {"a plain mail", R"({"title":{"En":"News"},"content":{"En":"Hello"}})", {}, "News", "Hello"},
      {"a raw line feed and an escaped one both break the line",
       R"({"content":{"En":"a\nb\\nc"}})",
       {},
       "",
       "a\nb\nc"},
      {"escaped characters are read as the characters they stand for",
       R"({"title":{"En":"\u4e2d \"q\""}})",
       {},
       "中 \"q\"",
       ""},
      {"not JSON", "hello", {}, "", ""},
      {"empty text", "", {}, "", ""},
      {"a JSON array", R"([{"objects":[{"type":1,"subtype":1,"num":5}]}])", {}, "", ""},
      {"a JSON text", R"("objects")", {}, "", ""},
      {"trailing text after the object", R"({"title":{"En":"A"}} tail)", {}, "", ""},
      {"cut short", R"({"objects":[{"type":1,"subtype":1,"num":5})", {}, "", ""},
      {"objects that are no list",
       R"({"objects":{"type":1,"num":5},"title":{"En":"A"}})",
       {},
       "A",
       ""},
      {"elements that are no objects are skipped",
       R"({"objects":[5,"x",null,[1],{"type":1,"subtype":1,"num":9}]})",
       {{1, 1, 0, 0, 9}},
       "",
       ""},
      {"members that are no integers read as 0",
       R"({"objects":[{"type":"1","subtype":2.5,"quality":true,"level":null,"num":[50]}]})",
       {{0, 0, 0, 0, 0}},
       "",
       ""},
      {"integers beyond 32 bits are held at the limits",
       R"({"objects":[{"type":1,"subtype":1,"num":99999999999},)"
       R"({"type":1,"subtype":1,"num":-99999999999},{"type":1,"subtype":1,)"
       R"("num":18446744073709551615}]})",
       {{1, 1, 0, 0, 2147483647}, {1, 1, 0, 0, -2147483647 - 1}, {1, 1, 0, 0, 2147483647}},
       "",
       ""},
      {"texts that are no strings are skipped",
       R"({"title":{"Zh_Hans":5,"En":"A"},"content":{"En":{"x":1}}})",
       {},
       "A",
       ""},
      {"title and content that are no objects", R"({"title":"A","content":["B"]})", {}, "", ""},
      {"text that is not UTF-8", std::string("{\"title\":{\"En\":\"\xff\xfe\"}}"), {}, "", ""},
      {"deeply nested lists", R"({"objects":)" + Nested(100000) + "}", {}, "", ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    protocol::Email email;
    email.set_id(1);
    email.set_content(c.text);
    // The constructor does the reading, so bad text has to be survived here, without an exception,
    // for the checks below to run at all.
    const EmailInfo mail(email);
    EXPECT_EQ(Objects(mail.data), c.objects);
    EXPECT_EQ(mail.Title(Language::En), c.titleEn);
    EXPECT_EQ(mail.Content(Language::En), c.bodyEn);
  }
}

TEST(MailContentTest, ARecordCopiesThePushedMail) {
  protocol::Email email;
  // Too large for 32 bits, so an id narrowed on the way would not match.
  email.set_id(1234567890123);
  email.set_from("gm");
  email.set_to(99);
  email.set_read(true);
  email.set_drawn(true);
  // The record keeps the seconds as they were sent, with no conversion to milliseconds.
  email.set_send_timestamp(1'800'000'000);
  email.mutable_attach()->set_id(3);
  email.set_content(R"({"title":{"En":"A"}})");
  const EmailInfo mail(email);
  EXPECT_EQ(mail.id, 1234567890123);
  EXPECT_EQ(mail.from, "gm");
  EXPECT_EQ(mail.time, 1'800'000'000);
  EXPECT_TRUE(mail.read);
  EXPECT_TRUE(mail.drawn);
  // The attach message set above is not carried over; attachments come from the JSON content
  // instead.
  EXPECT_EQ(mail.attach, "");
  EXPECT_EQ(mail.Title(Language::En), "A");
}

// Chinese players read the simplified text (traditional-Chinese players too), everyone else the
// English one; a language without either shows nothing.
TEST(MailContentTest, TextsFollowTheLanguageWithEnglishBeside) {
  struct LanguageCase {
    Language language;
    const char* title;
    const char* body;
  };
  protocol::Email email;
  // Title and body are chosen separately. The title has simplified Chinese, so both Chinese
  // settings read it and the Zh_Hant text is passed over; the body has none, so they fall back to
  // English. The Thai title and the Japanese body are never shown, not even to players of those
  // languages.
  email.set_content(R"({"title":{"En":"Gift","Zh_Hans":"礼物","Zh_Hant":"禮物","Th":"ของขวัญ"},)"
                    R"("content":{"En":"Thanks\\nfor playing","Ja":"ありがとう"}})");
  const EmailInfo mail(email);
  const LanguageCase cases[] = {{Language::En, "Gift", "Thanks\nfor playing"},
                                {Language::Zh_Hans, "礼物", "Thanks\nfor playing"},
                                {Language::Zh_Hant, "礼物", "Thanks\nfor playing"},
                                {Language::Id, "Gift", "Thanks\nfor playing"},
                                {Language::Th, "Gift", "Thanks\nfor playing"},
                                {Language::Ja, "Gift", "Thanks\nfor playing"}};
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    EXPECT_EQ(mail.Title(c.language), c.title);
    EXPECT_EQ(mail.Content(c.language), c.body);
  }
  // With Japanese text alone there is nothing to fall back to, so even a Japanese player gets
  // empty strings.
  protocol::Email japanese;
  japanese.set_content(R"({"title":{"Ja":"件名"},"content":{"Ja":"本文"}})");
  const EmailInfo only(japanese);
  for (Language language : {Language::En, Language::Zh_Hans, Language::Ja}) {
    EXPECT_EQ(only.Title(language), "");
    EXPECT_EQ(only.Content(language), "");
  }
}

// The values the mailbox order depends on, with id as the last tie-break.
struct MailKey {
  int64_t id;
  int64_t time;
  bool read;
  bool attached;
  bool drawn;
};

EmailInfo MailOf(const MailKey& key) {
  protocol::Email email;
  email.set_id(key.id);
  email.set_send_timestamp(key.time);
  email.set_read(key.read);
  email.set_drawn(key.drawn);
  // Without an attachment the content stays empty, which reads as a mail with no objects.
  if (key.attached) {
    email.set_content(R"({"objects":[{"type":1,"subtype":1,"num":5}]})");
  }
  return EmailInfo(email);
}

std::vector<int64_t> Ids(const std::vector<EmailInfo>& list) {
  std::vector<int64_t> ids;
  for (const EmailInfo& mail : list) {
    ids.push_back(mail.id);
  }
  return ids;
}

// Unread mails and read mails with something to claim form one group ahead of the read mails
// with nothing to claim; each group newest first.
TEST(MailOrderTest, MailsNeedingAttentionComeFirstNewestFirst) {
  const MailKey keys[] = {
      {1, 100, true, false, false},   // read, plain: no attention
      {2, 300, false, false, false},  // unread
      {3, 200, true, true, false},    // read, attachments to claim
      {4, 400, true, true, true},     // read, claimed: no attention
      {5, 150, false, true, false},   // unread with attachments
  };
  std::vector<EmailInfo> list;
  for (const MailKey& key : keys) {
    list.push_back(MailOf(key));
  }
  // Compare is negative when its first mail belongs ahead. Testing for below 0 makes equal mails
  // compare false both ways, as std::sort requires.
  std::sort(list.begin(), list.end(),
            [](const EmailInfo& a, const EmailInfo& b) { return EmailInfo::Compare(a, b) < 0; });
  // Mails 2, 3 and 5 need attention and run by time 300, 200, 150. Mail 4 is the newest of all at
  // 400 but is read and claimed, so it comes after them, ahead of mail 1 at 100.
  EXPECT_EQ(Ids(list), (std::vector<int64_t>{2, 3, 5, 4, 1}));
}

// Mails sent in the same second are ordered by id, so the mailbox shows one order whatever order
// the server pushed them in (before, it kept the order of arrival).
TEST(MailOrderTest, MailsOfTheSameSecondKeepOneOrderWhateverTheirArrival) {
  const MailKey keys[] = {{11, 500, false, false, false},
                          {12, 500, false, true, false},
                          {13, 500, false, false, false},
                          {14, 500, true, false, false},
                          {15, 500, true, false, false}};
  std::vector<std::vector<int64_t>> orders;
  // Must start in ascending order: next_permutation returns false on wrapping round to that order,
  // so the loop covers all 120 arrivals only from here.
  std::vector<size_t> arrival = {0, 1, 2, 3, 4};
  do {
    // The mailbox is shared by the whole process, so each round starts by emptying it.
    GlobalData::emailList().clear();
    for (size_t k : arrival) {
      protocol::Email email;
      email.set_id(keys[k].id);
      email.set_send_timestamp(keys[k].time);
      email.set_read(keys[k].read);
      if (keys[k].attached) {
        email.set_content(R"({"objects":[{"type":1,"subtype":1,"num":5}]})");
      }
      GlobalData::AddEmail(email);
    }
    // Read without sorting first, so it is AddEmail that has to leave the list in order.
    orders.push_back(Ids(GlobalData::emailList()));
  } while (std::next_permutation(arrival.begin(), arrival.end()));
  GlobalData::emailList().clear();
  for (const auto& order : orders) {
    // The unread mails come first with the higher id ahead, then the read ones likewise. Mail 12
    // gains nothing from its attachment, because being unread already puts 11 and 13 in the same
    // group.
    EXPECT_EQ(order, (std::vector<int64_t>{13, 12, 11, 15, 14}));
  }
  // A mail compared with its equal gives 0, not an arbitrary side.
  EXPECT_EQ(EmailInfo::Compare(MailOf(keys[0]), MailOf(keys[0])), 0);
}

}  // namespace
}  // namespace game
