#include "sdk/zyl_real_name_gate.h"

namespace sdk {
namespace {

std::shared_ptr<ZylRealNameGate>& Slot() {
  static std::shared_ptr<ZylRealNameGate> gate;
  return gate;
}

}  // namespace

ZylRealNameGate* ZylRealNameGate::Current() {
  return Slot().get();
}

void ZylRealNameGate::Set(std::shared_ptr<ZylRealNameGate> gate) {
  Slot() = std::move(gate);
}

}  // namespace sdk
