// XREC's folders: what a user-dirs.dirs file gives for a name, as the
// user's own tools read it: $HOME/... or an absolute path in double quotes,
// backslash escapes, comments and other names ignored, the last valid line
// counting, and nothing for a value of any other form.
#include "xrec/xrec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* text;
    const char* folder;  // null: none given
};

const Case cases[] = {
    {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "/home/u/Videos"},
    {"XDG_VIDEOS_DIR=\"/data/films\"", "/data/films"},
    {"  \tXDG_VIDEOS_DIR=\"$HOME\"\n", "/home/u"},
    {"XDG_VIDEOS_DIR=\"$HOME/My \\\"Clips\\\" \\\\ here\"\n", "/home/u/My \"Clips\" \\ here"},
    {"XDG_VIDEOS_DIR=\"/first\"\nXDG_VIDEOS_DIR=\"$HOME/second\"\n", "/home/u/second"},
    {"XDG_VIDEOS_DIR=\"/first\"\nXDG_VIDEOS_DIR=\"relative\"\n", "/first"},
    {"# XDG_VIDEOS_DIR=\"/commented\"\nXDG_MUSIC_DIR=\"/music\"\n", nullptr},
    {"XDG_VIDEOS_DIRS=\"/longer/name\"\nXDG_VIDEOS=\"/shorter\"\n", nullptr},
    {"XDG_VIDEOS_DIR=\"Videos\"", nullptr},
    {"XDG_VIDEOS_DIR=\"$HOMEWARD/Videos\"", nullptr},
    {"XDG_VIDEOS_DIR=$HOME/Videos", nullptr},
    {"XDG_VIDEOS_DIR=\"$HOME/unclosed\n", nullptr},
    {"XDG_VIDEOS_DIR=\"\"", nullptr},
    {"", nullptr},
};

TEST(XrecUserDir, ReadsTheFolderAsTheUsersToolsDo)
{
    for (const Case& c : cases) {
        char out[256] = "untouched";
        const bool found = xrec_user_dir(c.text, "XDG_VIDEOS_DIR", "/home/u", out, sizeof out);
        EXPECT_EQ(found, c.folder != nullptr) << c.text;
        if (c.folder) {
            EXPECT_STREQ(out, c.folder) << c.text;
        }
    }
}

TEST(XrecUserDir, ANameTooLongForTheBufferIsNone)
{
    char out[8];
    EXPECT_FALSE(xrec_user_dir("XDG_VIDEOS_DIR=\"/a/long/folder\"", "XDG_VIDEOS_DIR", "/home/u", out, sizeof out));
    EXPECT_TRUE(xrec_user_dir("XDG_VIDEOS_DIR=\"/short\"", "XDG_VIDEOS_DIR", "/home/u", out, sizeof out));
    EXPECT_STREQ(out, "/short");
}

}  // namespace
