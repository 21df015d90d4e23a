#pragma once

struct lua_State;

namespace standin {

// The scripts' working copy of a record done natively: the same views, with the same rules, as
// the scripts' own module working_copy.lua (which uses these when they are there). Sets the
// global NativeWorking to a table of three functions:
//   open(record)   returns the work and the view of the record
//   result(work)   returns the record with the work's changes
//   plain(answer)  replaces the views inside an answer by their tables; returns the answer
void OpenWorkingViews(lua_State* L);

}  // namespace standin
