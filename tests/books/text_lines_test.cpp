/*
 * Checks that SplitIntoLines turns a parsed HTML fragment into the lines a browser would show.
 * Each fragment is one parameterized case. Render flattens the resulting TextLine list into one
 * short string, so every case compares against a compact expected text instead of nested
 * structures.
 */
#include "books/text_lines.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

struct LinesCase {
    std::string Html;
    std::string Lines;  // lines parted by '\n'; *strong*, _emphasis_, "# " before a subtitle
};

std::ostream& operator<<(std::ostream& out, const LinesCase& c) { return out << c.Html; }

// Lines are joined by '\n' with no trailing newline, and a subtitle gets a "# " prefix. Each run
// opens with "*" if strong, then "_" if emphasised, and closes with the same marks reversed, so a
// strong emphasised run "оба" renders as "*_оба_*" rather than "*_оба*_".
std::string Render(const std::vector<TextLine>& lines) {
    std::string text;
    for (const TextLine& line : lines) {
        if (!text.empty()) text += '\n';
        if (line.Subtitle) text += "# ";
        for (const TextRun& run : line.Runs) {
            const std::string mark = std::string(run.Strong ? "*" : "") + (run.Emphasis ? "_" : "");
            text += mark + run.Text + std::string(mark.rbegin(), mark.rend());
        }
    }
    return text;
}

class SplitIntoLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(SplitIntoLinesTest, GivesTheLinesABrowserShows) {
    EXPECT_EQ(Render(SplitIntoLines(ParseHtmlFragment(GetParam().Html))), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Fragments, SplitIntoLinesTest,
    testing::Values(LinesCase{"а<br>б", "а\nб"}, LinesCase{"<br>а<br><br><br>б<br><br>", "а\n\nб"},
                    LinesCase{"  много \n  пробелов  ", "много пробелов"},
                    LinesCase{"<b>жир</b> и <i>кур</i> <u>с</u><b><i>оба</i></b>",
                              "*жир* и _кур_ _с_*_оба_*"},
                    LinesCase{"<p>раз</p><p>два</p>три", "раз\nдва\nтри"},
                    LinesCase{"<h2>Глава <b>1</b></h2>текст", "# Глава *1*\nтекст"},
                    LinesCase{"<ul><li>а<li>б</ul><ol><li>в<li>г</ol>", "• а\n• б\n1. в\n2. г"},
                    LinesCase{"<table><tr><td>а<td>б</table>", "а\nб"},
                    LinesCase{"<pre>а  б\n в</pre>", "а  б\n в"}));

}  // namespace
}  // namespace tarvik
