#include "backend/api/error.h"

#include "protocol/gs.pb.h"

namespace backend {

Error::Error(const protocol::BizError& bizError) : Code(bizError.code()), Msg(bizError.msg()) {}

const Error& Error::Ok() {
  static const Error ok;
  return ok;
}

}  // namespace backend
