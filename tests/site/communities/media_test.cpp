/*
 * Covers community pictures in two steps: media_path decides which links may be fetched, and
 * site_community_media fetches one and answers it as a data URL. The picture type comes from the
 * leading bytes, and a link that fails the first step never reaches the transport.
 */
#include "communities_fixture.h"

#include "site/communities/media.h"

namespace quv::site::communities {
namespace {

constexpr std::string_view site = "https://quvskills.example";

// An accepted link, relative or absolute, gives the same path without its leading slash, and
// blanks around it are trimmed.
TEST(MediaPath, accepts_only_the_sites_picture_links)
{
    // The id segment may have 64 characters, as in the last row; the refused list has one with 65.
    const std::pair<std::string, std::string> accepted[] = {
        { "/m/u/ab_C-9/avatar-0123abcd.png", "m/u/ab_C-9/avatar-0123abcd.png" },
        { "  /m/c/x/cover-deadbeef.webp \t", "m/c/x/cover-deadbeef.webp" },
        { "https://quvskills.example/m/u/ab_C-9/avatar-0123abcd.png", "m/u/ab_C-9/avatar-0123abcd.png" },
        { " https://quvskills.example/m/c/x/cover-deadbeef.webp ", "m/c/x/cover-deadbeef.webp" },
        { "/m/u/" + std::string(64, 'i') + "/avatar-00000000.jpg",
            "m/u/" + std::string(64, 'i') + "/avatar-00000000.jpg" },
    };
    for (const auto& [link, path] : accepted)
        EXPECT_EQ(media_path(site, link), path) << link;
    // The site is compared as exact text, so an explicit port 443 or an upper-case scheme is
    // refused even though a browser would reach the same place. The row ending in ".example.evil"
    // shows that a matching beginning is not enough.
    const std::string refused[] = {
        "m/u/x/avatar-0123abcd.png",
        "/m/x/y/avatar-0123abcd.png",
        "/m/uu/y/avatar-0123abcd.png",
        "/m/u//avatar-0123abcd.png",
        "/m/u/" + std::string(65, 'i') + "/avatar-0123abcd.png",
        "/m/u/a.b/avatar-0123abcd.png",
        "/m/u/x/y/avatar-0123abcd.png",
        "/m/u/x/avatar-0123abcd.png/",
        "/m/u/x/avatar-0123ABCD.png",
        "/m/u/x/avatar-0123abc.png",
        "/m/u/x/banner-0123abcd.png",
        "/m/u/x/avatar-0123abcd.jpeg",
        "/m/u/x/avatar-0123abcd.PNG",
        "/m/u/x/avatar-0123abcd.png?v=2",
        "/m/u/x/avatar0123abcd.png",
        "/m/u/x/avatar-0123abcd",
        "/m/u/x",
        "",
        "https://other.example/m/u/x/avatar-0123abcd.png",
        "https://cdn.quvskills.example/m/u/x/avatar-0123abcd.png",
        "https://quvskills.example:443/m/u/x/avatar-0123abcd.png",
        "http://quvskills.example/m/u/x/avatar-0123abcd.png",
        "HTTPS://quvskills.example/m/u/x/avatar-0123abcd.png",
        "https://quvskills.example.evil/m/u/x/avatar-0123abcd.png",
    };
    for (const auto& link : refused)
        EXPECT_EQ(media_path(site, link), std::nullopt) << link;
}

class Media : public CommunitiesTest {
protected:
    // The link is the same valid one for each call, so only the queued reply decides the answer.
    json fetch(std::string body, std::uint16_t status = 200, transport::Headers headers = {})
    {
        transport.reply(status, std::move(body), std::move(headers));
        return call("site_community_media", { { "path", "/m/u/u1/avatar-0123abcd.png" } }).value;
    }
};

TEST_F(Media, answers_a_data_url_of_the_type_the_bytes_show)
{
    EXPECT_EQ(fetch("\xFF\xD8\xFF"), "data:image/jpeg;base64,/9j/");
    // The picture lies outside "api/", so last_path() returns the whole URL.
    EXPECT_EQ(last_path(), "https://quvskills.example/m/u/u1/avatar-0123abcd.png");
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The misleading content-type header does not change the result.
    auto webp = std::string("RIFF\x04\x00\x00\x00WEBP", 12);
    EXPECT_EQ(
        fetch(webp, 200, { { "content-type", "text/html" } }), "data:image/webp;base64,UklGRgQAAABXRUJQ");

    // The signature stays in front and zeros fill up to 614,400 bytes, the largest size accepted.
    // Base64 turns each 3 bytes into 4 characters, so that is 614,400 / 3 * 4 = 819,200 with no
    // padding, and one more byte is tooLarge.
    std::string png = "\x89PNG\r\n\x1A\n";
    png.resize(614'400, '\0');
    auto answer = fetch(png);
    ASSERT_TRUE(answer.is_string()) << answer.dump();
    auto url = answer.get<std::string>();
    EXPECT_TRUE(url.starts_with("data:image/png;base64,iVBORw0KGgo"));
    EXPECT_EQ(url.size(), std::string_view("data:image/png;base64,").size() + 819'200);
    EXPECT_EQ(fetch(png + '\0'), json({ { "kind", "tooLarge" } }));
}

TEST_F(Media, refuses_other_pictures_and_links)
{
    EXPECT_EQ(fetch("GIF89a\x01\x00\x01\x00"), bad_response(200));
    EXPECT_EQ(fetch("", 200), bad_response(200));
    EXPECT_EQ(fetch("<html>", 203), bad_response(203));
    EXPECT_EQ(fetch(R"({"error":"yok"})", 404), json({ { "code", "yok" }, { "kind", "notFound" } }));
    // Counted after the fetches above, so the check shows that the foreign link adds no request.
    auto sent = transport.sent();
    EXPECT_EQ(
        call("site_community_media", { { "path", "https://evil.example/m/u/x/avatar-0123abcd.png" } }).value,
        validation("gecersiz", "path"));
    EXPECT_EQ(transport.sent(), sent);
}

} // namespace
} // namespace quv::site::communities
