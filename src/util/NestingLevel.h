// Counts one level of a recursive reader's nesting for as long as it lives, so that the
// count is right on every way out of a level.
#ifndef DBGINFO_UTIL_NESTINGLEVEL_H
#define DBGINFO_UTIL_NESTINGLEVEL_H

#include <cstdint>

class NestingLevel {
 public:
  explicit NestingLevel(uint32_t& depth) : m_Depth(depth) { ++m_Depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  ~NestingLevel() { --m_Depth; }

 private:
  uint32_t& m_Depth;
};

#endif
