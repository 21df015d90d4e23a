#include <gtest/gtest.h>

#include "backend/luasup/msg_id_names.h"
#include "protocol/gs.pb.h"
#include "protocol/senders/gs.h"

namespace {

// The senders are made from gs.proto's list; the table must name every operation of the
// enumeration, in id order, and nothing else.
TEST(GsTable, NamesEveryOperationOfTheEnumeration) {
  const auto& table = protocol::Gs::msgIDHandlerMap();
  const auto* type = protocol::BizMsgType_descriptor();
  std::map<int32_t, std::string> expected;
  for (int i = 0; i < type->value_count(); ++i) {
    if (type->value(i)->number() != protocol::MsgNone) {
      expected.emplace(type->value(i)->number(), type->value(i)->name());
    }
  }
  EXPECT_EQ(table, expected);
  EXPECT_EQ(table.size(), 27u);
  EXPECT_EQ(table.at(12), "HarvestFruits");
  EXPECT_EQ(table.at(29), "GetVoteReward");
  for (int32_t absent : {0, 1, 2, 30}) {
    EXPECT_EQ(table.count(absent), 0u) << absent;
  }
  EXPECT_EQ(table, backend::MsgIdHandlerNames());
}

}  // namespace
