// A read position in one stab string of an assembler stab file. The string is read as
// if it were followed by two zero bytes, as the copies the directive interpreter makes
// are: reading at or beyond the end answers '\0', and a read that steps over the end
// (a number whose terminator is the end of the string, a descriptor taken from an empty
// type) moves past the first of those zeros, but never further.
#ifndef DBGINFO_ASMSTAB_STABTEXTCURSOR_H
#define DBGINFO_ASMSTAB_STABTEXTCURSOR_H

#include <cstddef>
#include <string_view>

class StabTextCursor {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  explicit StabTextCursor(std::string_view text) : m_Text(text) {}

  // The character ahead characters on, '\0' at or beyond the end.
  char Peek(std::size_t ahead = 0) const {
    const std::size_t at = m_Pos + ahead;
    return at < m_Text.size() ? m_Text[at] : '\0';
  }
  // The current character, stepping over it.
  char Take() {
    const char c = Peek();
    Advance();
    return c;
  }
  void Advance(std::size_t count = 1) {
    m_Pos = count > Limit() - m_Pos ? Limit() : m_Pos + count;
  }
  // Steps over c when the cursor is at it.
  bool Consume(char c) {
    if (Peek() != c || AtEnd()) return false;
    Advance();
    return true;
  }
  bool AtEnd() const { return m_Pos >= m_Text.size(); }

  std::size_t Position() const { return m_Pos; }
  void SetPosition(std::size_t at) { m_Pos = at < Limit() ? at : Limit(); }
  // Position of the next c from the cursor on, or npos when the string ends first.
  std::size_t Find(char c) const { return m_Pos < m_Text.size() ? m_Text.find(c, m_Pos) : npos; }
  std::size_t Find(char c, std::size_t from) const {
    return from < m_Text.size() ? m_Text.find(c, from) : npos;
  }
  // The text from..to, cut to the string.
  std::string_view Slice(std::size_t from, std::size_t to) const {
    if (from >= m_Text.size() || to <= from) return {};
    return m_Text.substr(from, to - from);
  }
  std::string_view Text() const { return m_Text; }

 private:
  std::size_t Limit() const { return m_Text.size() + 1; }  // on the second zero byte

  std::string_view m_Text;
  std::size_t m_Pos = 0;
};

#endif
