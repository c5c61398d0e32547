/*
 * Builds the failure page for one language code per case and searches the returned HTML for three
 * pieces: the lang attribute, the heading and the close link. A failed search prints the whole
 * page.
 */
#include "desktop/linux/flow_failure_page.h"

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

struct PageCase {
    const char* language;
    const char* lang_attribute;
    const char* heading;
    const char* close;
};

class FlowFailurePage : public ::testing::TestWithParam<PageCase> { };

TEST_P(FlowFailurePage, SpeaksTheInterfacesLanguageAndOffersClose)
{
    const PageCase& c = GetParam();
    std::string page = flow_failure_page(c.language);
    EXPECT_NE(page.find(std::string("<html lang=\"") + c.lang_attribute + "\""), std::string::npos) << page;
    EXPECT_NE(page.find(c.heading), std::string::npos) << page;
    // One unbroken piece of markup is searched for, so href must come straight before autofocus
    // and the link text must be the label alone; reordering the attributes fails here.
    EXPECT_NE(page.find(std::string("href=\"") + std::string(flow_close_uri) + "\" autofocus>" + c.close + "</a>"),
        std::string::npos)
        << page;
}

INSTANTIATE_TEST_SUITE_P(Languages, FlowFailurePage,
    ::testing::Values(PageCase { "en", "en", "This page could not be loaded", "Close" },
        PageCase { "tr", "tr", "Bu sayfa yüklenemedi", "Kapat" },
        // A language the interface does not have, or none yet: English.
        PageCase { "de", "en", "This page could not be loaded", "Close" },
        PageCase { "", "en", "This page could not be loaded", "Close" }));

} // namespace
} // namespace quv::desktop::linux_host
