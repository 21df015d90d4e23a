// The shape of the schema: files, enumerations with their numbers, the operation ids and the
// messages they name, field-number gaps and the custom options.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/protocol/protocol_test_util.h"

namespace protocol::test {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

std::vector<std::string> Imports(const FileDescriptor* file) {
  std::vector<std::string> names;
  for (int i = 0; i < file->dependency_count(); ++i) {
    names.push_back(file->dependency(i)->name());
  }
  return names;
}

TEST(Schema, FilesPackagesAndImports) {
  struct FileCase {
    const char* name;
    const char* package;
    std::vector<std::string> imports;
  };
  const FileCase kFiles[] = {
      {"enum.proto", "protocol", {}},
      {"player_db_data.proto", "protocol", {"enum.proto"}},
      {"system.proto", "protocol", {}},
      {"gs.proto", "protocol", {"player_db_data.proto", "enum.proto"}},
      {"option.proto", "option", {"google/protobuf/descriptor.proto"}},
  };
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.name);
    const FileDescriptor* file = SchemaFile(c.name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO3);
    EXPECT_EQ(file->package(), c.package);
    EXPECT_EQ(Imports(file), c.imports);
  }
  EXPECT_EQ(SchemaFile("enum.proto")->message_type_count(), 0);
  EXPECT_EQ(SchemaFile("gs.proto")->message_type_count(), 60);
}

using Values = std::vector<std::pair<std::string, int>>;

Values ValuesOf(const EnumDescriptor* type) {
  Values values;
  for (int i = 0; i < type->value_count(); ++i) {
    values.emplace_back(type->value(i)->name(), type->value(i)->number());
  }
  return values;
}

TEST(Schema, EnumerationsHaveTheirFixedValues) {
  struct EnumCase {
    const char* file;
    const char* name;
    Values values;
  };
  const EnumCase kEnums[] = {
      {"enum.proto",
       "FruitType",
       {{"FruitNone", 0},
        {"FruitApple", 1},
        {"FruitGrape", 2},
        {"FruitLemon", 3},
        {"FruitStrawberry", 4},
        {"FruitCoconut", 5},
        {"FruitPeach", 6},
        {"FruitAll", 7},
        {"FruitSpecialNone", 1000},
        {"FruitSpecialChristmas", 1001},
        {"FruitSpecialAll", 1002}}},
      {"enum.proto",
       "UpgradableItemType",
       {{"UpgradableItemNone", 0},
        {"UpgradableItemValue", 1},
        {"UpgradableItemFastTime", 2},
        {"UpgradableItemMatureTime", 3},
        {"UpgradableItemAutoHarvestTime", 4},
        {"UpgradableItemEnergy", 5},
        {"UpgradableItemStep", 6},
        {"UpgradableItemAll", 7}}},
      {"enum.proto", "StoreType", {{"StoreNone", 0}, {"StoreCommon", 1}, {"StoreAll", 2}}},
      {"enum.proto",
       "CurrencyType",
       {{"CurrencyNone", 0},
        {"CurrencyGold", 1},
        {"CurrencyDiamond", 2},
        {"CurrencyAdsStone", 3},
        {"CurrencyAll", 4}}},
      {"enum.proto",
       "ResourceType",
       {{"ResourceNone", 0}, {"ResourceGold", 1}, {"ResourceDiamond", 2}, {"ResourceEnergy", 3}}},
      {"enum.proto",
       "GlobalItemType",
       {{"GlobalItemNone", 0}, {"GlobalItemResource", 1}, {"GlobalItemAll", 3}}},
      {"enum.proto",
       "MissionType",
       {{"MissionNone", 0},
        {"MissionDailyTask", 1},
        {"MissionAchievement", 2},
        {"MissionNewPlayer", 3},
        {"MissionAll", 4}}},
      {"enum.proto",
       "MissionKeyType",
       {{"MissionKeyNone", 0},
        {"MissionKeyFastTime", 1},
        {"MissionKeySow", 2},
        {"MissionKeyBuyDiamond", 3},
        {"MissionKeyBuyEnergy", 4},
        {"MissionKeyBuyGold", 5},
        {"MissionKeyMission", 6}}},
      {"enum.proto",
       "QualityType",
       {{"QualityNone", 0},
        {"QualityCommon", 1},
        {"QualityRare", 2},
        {"QualityEpic", 3},
        {"QualityLegendary", 4},
        {"QualityAll", 5}}},
      {"enum.proto", "LanguageType", {{"LanguageKey", 0}, {"LanguageEn", 1}, {"LanguageZhCn", 2}}},
      {"system.proto",
       "NotifyType",
       {{"NtEmail", 0},
        {"NtGmSend", 3},
        {"NtOfflineReward", 4},
        {"NtForbiddenLogin", 5},
        {"NtAdsRewards", 6}}},
      {"system.proto", "ObjectId", {{"ObjectIdNone", 0}, {"ObjectIdForbiddenLogin", 200001}}},
      {"system.proto",
       "SystemMsgType",
       {{"SystemMsgNone", 0}, {"UserData", 1}, {"LastDeviceIdUpdate", 2}}},
      {"gs.proto", "GetObjectType", {{"GetObjectEmail", 0}, {"GetObjectWatchAds", 10000}}},
  };
  int enumsSeen = 0;
  for (const EnumCase& c : kEnums) {
    SCOPED_TRACE(c.name);
    const EnumDescriptor* type = SchemaFile(c.file)->FindEnumTypeByName(c.name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(ValuesOf(type), c.values);
    ++enumsSeen;
  }
  int enumsDeclared = 0;
  for (std::string_view file : kMessageFiles) {
    enumsDeclared += SchemaFile(file)->enum_type_count();
  }
  // Every enumeration but BizMsgType is listed above; that one has its own test.
  EXPECT_EQ(enumsDeclared, enumsSeen + 1);
}

// The one id space of the operations: BizMsgType 3..29 and SystemMsgType 1 and 2, each naming
// its request and response messages.
TEST(Schema, OperationIdsNameTheirMessages) {
  const char* const kBizNames[] = {
      "GetObject",
      "DeleteEmail",
      "FixData",
      "MarkEmailRead",
      "SetClientSetting",
      "JsonMsg",
      "Echo",
      "AddTree",
      "PlantTree",
      "HarvestFruits",
      "UpgradePlantingTree",
      "FastTime",
      "UpgradeItem",
      "GetOfflineIncome",
      "BuyAutoHarvest",
      "EnableAutoHarvest",
      "GetStoreData",
      "BuyFromStore",
      "RefreshStoreItem",
      "GetRefreshAtAndSyncData",
      "StartSow",
      "AddStep",
      "FinishSow",
      "GetMissionProgress",
      "GetMissionReward",
      "FastMature",
      "GetVoteReward",
  };
  const FileDescriptor* gs = SchemaFile("gs.proto");
  const FileDescriptor* system = SchemaFile("system.proto");
  const EnumDescriptor* biz = gs->FindEnumTypeByName("BizMsgType");
  ASSERT_NE(biz, nullptr);
  EXPECT_EQ(biz->value_count(), 28);
  ASSERT_NE(biz->FindValueByNumber(0), nullptr);
  EXPECT_EQ(biz->FindValueByNumber(0)->name(), "MsgNone");
  EXPECT_EQ(biz->FindValueByNumber(1), nullptr);
  EXPECT_EQ(biz->FindValueByNumber(2), nullptr);
  EXPECT_EQ(biz->FindValueByNumber(30), nullptr);

  int id = 3;
  for (const char* name : kBizNames) {
    SCOPED_TRACE(name);
    const auto* value = biz->FindValueByNumber(id);
    ASSERT_NE(value, nullptr) << id;
    EXPECT_EQ(value->name(), name);
    EXPECT_NE(gs->FindMessageTypeByName(std::string(name) + "Req"), nullptr);
    EXPECT_NE(gs->FindMessageTypeByName(std::string(name) + "Resp"), nullptr);
    ++id;
  }
  EXPECT_EQ(id, 30);

  const EnumDescriptor* sys = system->FindEnumTypeByName("SystemMsgType");
  ASSERT_NE(sys, nullptr);
  const std::pair<int, const char*> kSystemIds[] = {{1, "UserData"}, {2, "LastDeviceIdUpdate"}};
  for (const auto& [number, name] : kSystemIds) {
    SCOPED_TRACE(name);
    ASSERT_NE(sys->FindValueByNumber(number), nullptr);
    EXPECT_EQ(sys->FindValueByNumber(number)->name(), name);
    EXPECT_NE(system->FindMessageTypeByName(std::string(name) + "Req"), nullptr);
    EXPECT_NE(system->FindMessageTypeByName(std::string(name) + "Resp"), nullptr);
    EXPECT_EQ(biz->FindValueByNumber(number), nullptr) << "ids overlap";
  }
}

// Messages that are not an operation's request or response keep names of their own.
TEST(Schema, OnlyOperationsOwnReqAndRespMessages) {
  const FileDescriptor* gs = SchemaFile("gs.proto");
  const EnumDescriptor* biz = gs->FindEnumTypeByName("BizMsgType");
  // CompleteCourseResp is declared without an operation.
  const std::set<std::string> kWithoutOperation = {"CompleteCourseResp"};
  for (int i = 0; i < gs->message_type_count(); ++i) {
    const std::string& name = gs->message_type(i)->name();
    std::string stem;
    if (name.ends_with("Req")) {
      stem = name.substr(0, name.size() - 3);
    } else if (name.ends_with("Resp")) {
      stem = name.substr(0, name.size() - 4);
    } else {
      continue;
    }
    if (kWithoutOperation.contains(name)) {
      EXPECT_EQ(biz->FindValueByName(stem), nullptr) << name;
    } else {
      EXPECT_NE(biz->FindValueByName(stem), nullptr) << name;
    }
  }
}

const FieldDescriptor* Field(std::string_view message, int number) {
  const Descriptor* type =
      DescriptorPool::generated_pool()->FindMessageTypeByName("protocol." + std::string(message));
  EXPECT_NE(type, nullptr) << message;
  return type == nullptr ? nullptr : type->FindFieldByNumber(number);
}

TEST(Schema, FieldNumbersKeepTheirGaps) {
  SchemaFile("gs.proto");
  const std::pair<const char*, std::vector<int>> kGaps[] = {
      {"FinishSowReq", {1}},
      {"FinishSowResp", {1}},
      {"StoreItem", {8}},
      {"GetRefreshAtAndSyncDataResp", {5, 6, 7, 8, 9, 10, 11}},
  };
  for (const auto& [message, missing] : kGaps) {
    for (int number : missing) {
      EXPECT_EQ(Field(message, number), nullptr) << message << " " << number;
    }
  }
  ASSERT_NE(Field("FinishSowReq", 2), nullptr);
  EXPECT_EQ(Field("FinishSowReq", 2)->name(), "operations");
  ASSERT_NE(Field("FinishSowResp", 2), nullptr);
  EXPECT_EQ(Field("FinishSowResp", 2)->name(), "items");
  ASSERT_NE(Field("StoreItem", 9), nullptr);
  EXPECT_EQ(Field("StoreItem", 9)->name(), "limit");
  ASSERT_NE(Field("GetRefreshAtAndSyncDataResp", 12), nullptr);
  EXPECT_EQ(Field("GetRefreshAtAndSyncDataResp", 12)->name(), "error");
  ASSERT_NE(Field("Player", 30), nullptr);
  EXPECT_EQ(Field("Player", 30)->name(), "count");
}

// Enumerated quantities travel in plain integers, except the shop type of three requests; the
// repeated scalars are packed; AnyItem holds the one oneof.
TEST(Schema, FieldKindsAreWhereTheyBelong) {
  const std::set<std::string> kEnumFields = {"protocol.GetStoreDataReq.type",
                                             "protocol.BuyFromStoreReq.type",
                                             "protocol.RefreshStoreItemReq.type"};
  const std::set<std::string> kPackedFields = {"protocol.Player.rand_seq_for_sow",
                                               "protocol.DeleteEmailReq.email_ids",
                                               "protocol.StartSowResp.rand_seq"};
  std::set<std::string> enumFields;
  std::set<std::string> packedFields;
  std::set<std::string> oneofs;
  for (const Descriptor* type : AllMessageTypes()) {
    for (int i = 0; i < type->field_count(); ++i) {
      const FieldDescriptor* field = type->field(i);
      if (field->type() == FieldDescriptor::TYPE_ENUM) {
        enumFields.insert(field->full_name());
        EXPECT_EQ(field->enum_type()->full_name(), "protocol.StoreType");
      }
      if (field->is_repeated() && !field->is_map() &&
          field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE &&
          field->cpp_type() != FieldDescriptor::CPPTYPE_STRING) {
        EXPECT_TRUE(field->is_packed()) << field->full_name();
        packedFields.insert(field->full_name());
      }
    }
    for (int i = 0; i < type->oneof_decl_count(); ++i) {
      oneofs.insert(type->oneof_decl(i)->full_name());
    }
  }
  EXPECT_EQ(enumFields, kEnumFields);
  EXPECT_EQ(packedFields, kPackedFields);
  EXPECT_EQ(oneofs, std::set<std::string>{"protocol.AnyItem.any_item"});

  const Descriptor* anyItem =
      DescriptorPool::generated_pool()->FindMessageTypeByName("protocol.AnyItem");
  const std::pair<int, const char*> kMembers[] = {{1, "protocol.GoldItem"},
                                                  {2, "protocol.TreeItem"},
                                                  {3, "protocol.DiamondItem"},
                                                  {4, "protocol.EnergyItem"},
                                                  {5, "protocol.AdsItem"}};
  ASSERT_EQ(anyItem->field_count(), 5);
  for (const auto& [number, typeName] : kMembers) {
    const FieldDescriptor* member = anyItem->FindFieldByNumber(number);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->real_containing_oneof()->name(), "any_item");
    EXPECT_EQ(member->message_type()->full_name(), typeName);
  }
}

TEST(Schema, CustomOptionsExtendTheDescriptorOptions) {
  const FileDescriptor* file = SchemaFile("option.proto");
  ASSERT_NE(file, nullptr);
  const std::pair<const char*, const char*> kOptions[] = {
      {"is_service", "google.protobuf.FileOptions"},
      {"is_msg_type", "google.protobuf.EnumOptions"},
      {"skip", "google.protobuf.EnumValueOptions"},
  };
  ASSERT_EQ(file->extension_count(), 3);
  for (const auto& [name, extended] : kOptions) {
    SCOPED_TRACE(name);
    const FieldDescriptor* option = file->FindExtensionByName(name);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->number(), 50000);
    EXPECT_EQ(option->type(), FieldDescriptor::TYPE_BOOL);
    EXPECT_EQ(option->containing_type()->full_name(), extended);
  }
}

}  // namespace
}  // namespace protocol::test
