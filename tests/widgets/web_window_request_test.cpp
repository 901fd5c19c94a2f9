/*
 * Tests that WebProgramArguments and ParseWebProgramArguments round-trip a WebWindowRequest, and
 * that OurUpdateCheck reports the edition, the bases date and the dotless version. Parsing must
 * refuse malformed command lines with an error naming the faulty part. Each refusal case runs as
 * its own named parameterised test.
 */
#include "widgets/web_window_request.h"

#include <gtest/gtest.h>

namespace tarvik::widgets {
namespace {

// Puts the program name in front so the list looks like a full command line.
QStringList WithName(QStringList arguments) {
    arguments.prepend(QStringLiteral("tarvik-web"));
    return arguments;
}

// What the program asks for is what tarvik-web reads back.
TEST(WebWindowRequest, ArgumentsCarryTheRequest) {
    // Fills every field, including a negative x in the geometry, so the round trip covers all
    // options.
    const WebWindowRequest update{WebWindow::Update,
                                  QUrl("https://m.tarvik.example/sub"),
                                  {"desktop", "20090324", "084"},
                                  123456789,
                                  QRect(-10, 20, 420, 560)};
    // Leaves the check, opener and geometry empty, checking that absent fields also survive the
    // round trip.
    const WebWindowRequest online{WebWindow::Online, QUrl("http://127.0.0.1:8080"), {}, 0, {}};
    for (const WebWindowRequest& request : {update, online}) {
        QString error;
        const std::optional<WebWindowRequest> read =
            ParseWebProgramArguments(WithName(WebProgramArguments(request)), error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(read->window, request.window);
        EXPECT_EQ(read->site, request.site);
        EXPECT_EQ(read->check.edition, request.check.edition);
        EXPECT_EQ(read->check.basesDate, request.check.basesDate);
        EXPECT_EQ(read->check.version, request.check.version);
        EXPECT_EQ(read->opener, request.opener);
        EXPECT_EQ(read->openerGeometry, request.openerGeometry);
    }
    // Empty fields add no options, so only the window name and --site appear.
    EXPECT_EQ(WebProgramArguments(online), QStringList({"online", "--site", "http://127.0.0.1:8080"}));
}

TEST(WebWindowRequest, OurUpdateCheckIsTheEditionsAndTheVersions) {
    const UpdateCheck check = OurUpdateCheck();
    EXPECT_EQ(check.edition, "desktop");
    EXPECT_EQ(check.basesDate, "20090324");
    // The version has its dots stripped, so a version written as 0.8.4 compares as 084.
    EXPECT_EQ(check.version, QString(TARVIK_VERSION).remove('.'));
}

// name becomes the test's suffix; error is a fragment the parser's message must contain.
struct Refused {
    const char* name;
    QStringList arguments;
    const char* error;
};

class WebWindowRequestRefuses : public testing::TestWithParam<Refused> {};

TEST_P(WebWindowRequestRefuses, AndSaysWhy) {
    QString error;
    EXPECT_FALSE(ParseWebProgramArguments(WithName(GetParam().arguments), error));
    // Only containment is checked, so the message wording may change around the fragment.
    EXPECT_TRUE(error.contains(GetParam().error)) << error.toStdString();
}

// Covers a missing, doubled or unknown window; a missing, file-scheme, hostless or invalid site; a
// non-numeric opener; a three-number geometry; and an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, WebWindowRequestRefuses,
    testing::Values(
        Refused{"no_window", {"--site", "https://a.example"}, "update or online"},
        Refused{"two_windows", {"update", "online", "--site", "https://a.example"}, "update or online"},
        Refused{"another_window", {"about", "--site", "https://a.example"}, "update or online"},
        Refused{"no_site", {"update"}, "--site"},
        Refused{"a_file", {"online", "--site", "file:///etc/passwd"}, "--site"},
        Refused{"no_host", {"online", "--site", "https://"}, "--site"},
        Refused{"not_a_url", {"online", "--site", "https://a b"}, "--site"},
        Refused{"an_opener_that_is_no_number",
                {"online", "--site", "https://a.example", "--opener", "x"},
                "--opener"},
        Refused{"an_opener_geometry_of_three_numbers",
                {"online", "--site", "https://a.example", "--opener-geometry", "1,2,3"},
                "--opener-geometry"},
        Refused{"an_unknown_option", {"online", "--site", "https://a.example", "--shell"}, "shell"}),
    [](const testing::TestParamInfo<Refused>& refused) { return refused.param.name; });

}  // namespace
}  // namespace tarvik::widgets
