// Canonical composition of typed texts: decomposed letters as macOS and PDF copies give them
// become the composed letters the font tables hold; everything else stays.
#include "encoding/composition.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/utf8.h"

namespace glossmill {
namespace {

using encoding::Composed;
using encoding::MayNeedComposition;

TEST(Composition, ComposesAsNormalizationFormC) {
    struct Case {
        std::u16string typed, composed;
    };
    const Case cases[] = {
        {u"Dru\u0308cke", u"Drücke"},
        {u"E\u0301te\u0301", u"Été"},
        {u"n\u0303", u"ñ"},
        {u"\u0418\u0306", u"Й"},  // Russian short i
        // A dot below (class 220) before an acute (230) or after it: the same letter.
        {u"e\u0301\u0323", u"\u1EB9\u0301"},
        {u"e\u0323\u0301", u"\u1EB9\u0301"},
        // Composed letters decompose and compose again with what follows.
        {u"é\u0323", u"\u1EB9\u0301"},
        // Nothing to compose with: kept.
        {u"q\u0308", u"q\u0308"},
        {u"\u0308u", u"\u0308u"},
        // Singletons and excluded compositions never stay: Ohm sign, Angstrom sign.
        {u"\u2126 \u212B", u"\u03A9 Å"},
        // Hangul jamo compose by arithmetic.
        {u"\u1100\u1161\u11A8", u"\uAC01"},
        // A mark after a token's closing ~ has nothing to join.
        {u"~k~~PED_FIRE~\u0301", u"~k~~PED_FIRE~\u0301"},
        // An unpaired surrogate stays as it is.
        {std::u16string(u"a\u0308") + char16_t{0xD800}, std::u16string(u"ä") + char16_t{0xD800}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoding::EncodeUtf8(Composed(c.typed)), encoding::EncodeUtf8(c.composed))
            << encoding::EncodeUtf8(c.typed);
        EXPECT_EQ(Composed(c.composed), c.composed) << encoding::EncodeUtf8(c.composed);
    }
}

TEST(Composition, QuickCheckPassesComposedTexts) {
    for (const std::u16string text : {u"", u"¡Qué día! ¿Está aquí? Ñandú", u"Привет, мир",
                                      u"Straße „Zitat“ – €", u"Ελληνικά", u"日本語"}) {
        EXPECT_FALSE(MayNeedComposition(text)) << encoding::EncodeUtf8(text);
    }
    for (const std::u16string text : {u"u\u0308", u"\u0301", u"\u212B", u"\u1100\u1161"}) {
        EXPECT_TRUE(MayNeedComposition(text)) << encoding::EncodeUtf8(text);
    }
}

}  // namespace
}  // namespace glossmill
