// Set(target, source): a complete, independent copy for the messages of the two files that
// have it.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include "protocol/message_copy.h"
#include "protocol/system.pb.h"
#include "tests/protocol/protocol_test_util.h"

namespace protocol::test {
namespace {

using google::protobuf::util::MessageDifferencer;

template <typename... Messages>
std::vector<const google::protobuf::Descriptor*> Descriptors(MessageList<Messages...>) {
  return {Messages::descriptor()...};
}

template <typename Extensions, typename T>
void ExpectSetCopies(int salt) {
  T source;
  FillAllFields(source, salt);
  T target;
  FillAllFields(target, salt + 1);
  Extensions::Set(target, source);
  EXPECT_TRUE(MessageDifferencer::Equals(target, source));
  // The copy stands on its own: clearing the source leaves the target whole.
  const std::string before = Encode(target);
  source.Clear();
  EXPECT_EQ(Encode(target), before);
}

template <typename Extensions, typename... Messages>
void ExpectSetCopiesAll(MessageList<Messages...>) {
  for (int salt = 0; salt < 5; ++salt) {
    (ExpectSetCopies<Extensions, Messages>(salt), ...);
  }
}

std::vector<const google::protobuf::Descriptor*> MessagesOf(std::string_view file) {
  const auto* descriptor = SchemaFile(file);
  std::vector<const google::protobuf::Descriptor*> types;
  for (int i = 0; i < descriptor->message_type_count(); ++i) {
    types.push_back(descriptor->message_type(i));
  }
  return types;
}

TEST(MessageCopy, CoversEveryMessageOfItsFile) {
  EXPECT_EQ(Descriptors(GsMessages{}), MessagesOf("gs.proto"));
  EXPECT_EQ(Descriptors(Player_db_dataMessages{}), MessagesOf("player_db_data.proto"));
  static_assert(!kListed<OpLogItem, GsMessages> && !kListed<OpLogItem, Player_db_dataMessages>,
                "system messages have no Set");
}

TEST(MessageCopy, EveryMessageIsCopiedWhole) {
  ExpectSetCopiesAll<GsExtensions>(GsMessages{});
  ExpectSetCopiesAll<Player_db_dataExtensions>(Player_db_dataMessages{});
}

TEST(MessageCopy, TargetAndSourceStayIndependent) {
  Player source;
  source.set_gold(10);
  source.set_name("grower");
  (*source.mutable_planting_trees())[1].set_level(2);
  (*source.mutable_warehouse()->mutable_trees())[2].set_num(3);
  source.add_rand_seq_for_sow(5);
  Player target;
  target.set_diamond(99);

  Player_db_dataExtensions::Set(target, source);
  EXPECT_EQ(target.diamond(), 0);  // every field is taken, defaults too
  EXPECT_EQ(target.name(), "grower");

  (*source.mutable_planting_trees())[1].set_level(7);
  source.mutable_warehouse()->mutable_trees()->clear();
  source.add_rand_seq_for_sow(6);
  source.set_name("other");
  EXPECT_EQ(target.planting_trees().at(1).level(), 2);
  EXPECT_EQ(target.warehouse().trees().at(2).num(), 3);
  EXPECT_EQ(target.rand_seq_for_sow_size(), 1);
  EXPECT_EQ(target.name(), "grower");

  target.mutable_warehouse()->Clear();
  EXPECT_TRUE(source.has_warehouse());
  EXPECT_EQ(source.planting_trees().at(1).level(), 7);
}

TEST(MessageCopy, AnyItemTakesTheSourceCase) {
  AnyItem source;
  source.mutable_gold()->set_gold(5);
  AnyItem target;
  target.mutable_diamond()->set_diamond(7);
  Player_db_dataExtensions::Set(target, source);
  EXPECT_EQ(target.any_item_case(), AnyItem::kGold);
  EXPECT_EQ(target.gold().gold(), 5);

  const AnyItem empty;
  Player_db_dataExtensions::Set(target, empty);
  EXPECT_EQ(target.any_item_case(), AnyItem::ANY_ITEM_NOT_SET);
}

TEST(MessageCopy, AbsentMessageFieldBecomesAbsent) {
  PlantTreeResp target;
  target.mutable_tree()->set_level(3);
  GsExtensions::Set(target, PlantTreeResp{});
  EXPECT_FALSE(target.has_tree());
}

TEST(MessageCopy, SetOntoItselfChangesNothing) {
  Player player;
  FillAllFields(player, 1);
  const std::string before = Encode(player);
  Player_db_dataExtensions::Set(player, player);
  EXPECT_EQ(Encode(player), before);
}

TEST(MessageCopy, UnknownFieldsAreNotDeclaredFields) {
  // Only declared fields are assigned; the target keeps what it had beyond them.
  StoreItem source;
  ASSERT_TRUE(source.ParseFromString(FromHex("40 07 48 09")));
  StoreItem target;
  ASSERT_TRUE(target.ParseFromString(FromHex("C0 3E 01 08 01")));
  Player_db_dataExtensions::Set(target, source);
  EXPECT_EQ(ToHex(Encode(target)), "48 09 C0 3E 01");
}

}  // namespace
}  // namespace protocol::test
