/*
 * Runs sanitize_filename over a table of names and compares whole strings, so the table fixes what
 * must survive as well as what is replaced or trimmed.
 */
#include "download_manager/sanitize_filename.h"

#include <gtest/gtest.h>

namespace vantix::download_manager {
namespace {

TEST(SanitizeFilename, ReplacesTheNineCharactersAndTrimsUnicodeWhiteSpace) {
  struct Case {
    std::string name;
    std::string expected;
  };
  // Trimming comes to an empty string when nothing but white space is given.
  const Case cases[] = {
      {" kick: 808?.wav ", "kick_ 808_.wav"},
      {"a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"\t\n loop.wav\r\n", "loop.wav"},
      {"\u00A0\u3000snare.wav\u2009\u00A0", "snare.wav"},
      {"inner  spaces\u00A0stay.wav", "inner  spaces\u00A0stay.wav"},
      {"ctl\x01.wav..", "ctl\x01.wav.."},
      {"Бочка 808.wav", "Бочка 808.wav"},
      {"..", ".."},
      {" \u3000 ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_filename(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace vantix::download_manager
