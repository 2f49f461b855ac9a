/*
 * Checks that parsing decodes entities and that refused documents raise an Error starting with the
 * name passed in.
 */
#include "kit/Xml.h"

#include "kit/Error.h"

#include <gtest/gtest.h>

#include <string>

using vudizi::Error;

TEST(Xml, ParsesWithinLimitsAndRejectsTheRest) {
    const auto doc = vudizi::xml::parse("<a><b c=\"&amp;\"/></a>", "t.xml");
    EXPECT_STREQ(doc->document_element().child("b").attribute("c").value(), "&");

    // Refused in turn: 107 bytes against a limit of 50, three levels against two, a DOCTYPE, and
    // an unclosed element.
    const std::pair<std::string, vudizi::xml::Limits> rejected[] = {
        {"<a>" + std::string(100, ' ') + "</a>", {.maxBytes = 50, .maxDepth = 8}},
        {"<a><b><c/></b></a>", {.maxBytes = 1000, .maxDepth = 2}},
        {"<!DOCTYPE a><a/>", {}},
        {"<a>", {}},
    };
    for (const auto& [text, limits] : rejected) {
        SCOPED_TRACE(text);
        try {
            (void)vudizi::xml::parse(text, "mods/x/atlas.xml", limits);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("mods/x/atlas.xml: ", 0), 0u) << e.what();
        }
    }
    // The same three levels pass at a depth of 3, so the limit is inclusive.
    EXPECT_NO_THROW((void)vudizi::xml::parse("<a><b><c/></b></a>", "t", {.maxBytes = 1000, .maxDepth = 3}));
}
