#include "tests/protocol/protocol_test_util.h"

#include <gtest/gtest.h>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/text_format.h>

#include "protocol/enum.pb.h"
#include "protocol/gs.pb.h"
#include "protocol/option.pb.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/system.pb.h"

namespace protocol::test {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

const FileDescriptor* SchemaFile(std::string_view name) {
  // Touch one symbol of each file so that the linker keeps its generated code.
  static const bool linked = [] {
    return protocol::FruitType_descriptor() != nullptr && protocol::Player::descriptor() &&
           protocol::OpLogItem::descriptor() && protocol::HarvestFruitsReq::descriptor() &&
           option::is_service.number() == 50000;
  }();
  EXPECT_TRUE(linked);
  return google::protobuf::DescriptorPool::generated_pool()->FindFileByName(std::string(name));
}

std::vector<const Descriptor*> AllMessageTypes() {
  std::vector<const Descriptor*> types;
  for (std::string_view name : kMessageFiles) {
    const FileDescriptor* file = SchemaFile(name);
    for (int i = 0; i < file->message_type_count(); ++i) {
      types.push_back(file->message_type(i));
    }
  }
  return types;
}

std::unique_ptr<Message> NewMessage(std::string_view name) {
  SchemaFile("gs.proto");
  const Descriptor* type =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("protocol." +
                                                                                std::string(name));
  if (type == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

std::string FromHex(std::string_view hex) {
  std::string digits;
  for (char c : hex) {
    if (c != ' ') {
      digits.push_back(c);
    }
  }
  EXPECT_EQ(digits.size() % 2, 0u) << hex;
  std::string bytes;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    if (!hex.empty()) {
      hex.push_back(' ');
    }
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 0xF]);
  }
  return hex;
}

std::string Encode(const Message& message) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    EXPECT_TRUE(message.SerializeToCodedStream(&coded));
  }
  return bytes;
}

void ParseText(std::string_view text, Message& message) {
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(text), &message))
      << message.GetTypeName() << ": " << text;
}

namespace {

constexpr int kFillDepth = 3;

void SetScalar(Message& message, const FieldDescriptor* field, int index, int salt) {
  const Reflection* reflection = message.GetReflection();
  const bool repeated = field->is_repeated();
  const int base = field->number() * 100 + index * 10 + salt;
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      repeated ? reflection->AddInt32(&message, field, -base)
               : reflection->SetInt32(&message, field, -base);
      break;
    case FieldDescriptor::CPPTYPE_INT64: {
      const int64_t value = -(int64_t{1} << 40) - base;
      repeated ? reflection->AddInt64(&message, field, value)
               : reflection->SetInt64(&message, field, value);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
      const uint32_t value = 0x80000000u + static_cast<uint32_t>(base);
      repeated ? reflection->AddUInt32(&message, field, value)
               : reflection->SetUInt32(&message, field, value);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {
      const uint64_t value = (uint64_t{1} << 63) + static_cast<uint64_t>(base);
      repeated ? reflection->AddUInt64(&message, field, value)
               : reflection->SetUInt64(&message, field, value);
      break;
    }
    case FieldDescriptor::CPPTYPE_BOOL:
      repeated ? reflection->AddBool(&message, field, true)
               : reflection->SetBool(&message, field, true);
      break;
    case FieldDescriptor::CPPTYPE_ENUM:
      // A number the enumeration does not name: proto3 carries it unchanged.
      repeated ? reflection->AddEnumValue(&message, field, 1000 + base)
               : reflection->SetEnumValue(&message, field, 1000 + base);
      break;
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string value = field->type() == FieldDescriptor::TYPE_BYTES
                              ? std::string("\0\xff", 2) + std::to_string(base)
                              : "s\xc3\xa9" + std::to_string(base);
      repeated ? reflection->AddString(&message, field, std::move(value))
               : reflection->SetString(&message, field, std::move(value));
      break;
    }
    default:
      ADD_FAILURE() << "unexpected field type of " << field->full_name();
  }
}

void Fill(Message& message, int salt, int depth);

void FillMapEntry(Message& entry, int index, int salt, int depth) {
  const Descriptor* type = entry.GetDescriptor();
  const FieldDescriptor* key = type->map_key();
  const FieldDescriptor* value = type->map_value();
  // Keys differ per element so that both entries survive parsing.
  SetScalar(entry, key, index, salt);
  if (value->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
    Fill(*entry.GetReflection()->MutableMessage(&entry, value), salt + index, depth + 1);
  } else {
    SetScalar(entry, value, index, salt);
  }
}

void Fill(Message& message, int salt, int depth) {
  const Descriptor* type = message.GetDescriptor();
  const Reflection* reflection = message.GetReflection();
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    if (const auto* oneof = field->real_containing_oneof()) {
      if (field->index_in_oneof() != salt % oneof->field_count()) {
        continue;
      }
    }
    if (field->is_map()) {
      for (int k = 0; k < 2; ++k) {
        FillMapEntry(*reflection->AddMessage(&message, field), k, salt, depth);
      }
    } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      const int count = field->is_repeated() ? 2 : 1;
      for (int k = 0; k < count; ++k) {
        Message* child = field->is_repeated() ? reflection->AddMessage(&message, field)
                                              : reflection->MutableMessage(&message, field);
        if (depth < kFillDepth) {
          Fill(*child, salt + k, depth + 1);
        }
      }
    } else {
      const int count = field->is_repeated() ? 2 : 1;
      for (int k = 0; k < count; ++k) {
        SetScalar(message, field, k, salt);
      }
    }
  }
}

}  // namespace

void FillAllFields(Message& message, int salt) {
  Fill(message, salt, 0);
}

}  // namespace protocol::test
