// The three schemes shipped with the player.
#include "Faces.h"

namespace schemes {

// Returns the shipped schemes in a fixed order: Steampunk, Obsidian, Porcelain. The lambda builds
// the list once, on the first call, and the static hands every later call the same vector. The
// returned reference stays valid for the rest of the program.
const std::vector<Theme>& Themes() {
  static const std::vector<Theme> themes = [] {
    std::vector<Theme> list;

    // Brass, copper and dark wood, with rivets and a gauge for the play control.
    Theme steampunk{};
    steampunk.Name = "Steampunk";
    steampunk.Kind = Style::Steampunk;
    // Each colour is a 32-bit ARGB value with alpha in the top byte, and all seven here are fully
    // opaque (0xFF). The seven values follow the order of the names in the inline comments.
    steampunk.Colors = {/*Lighter*/ 0xFFFFC65A, /*CannotExecute*/ 0xFFE5482E,
                        /*Blank*/ 0xFF8C7E6A,   /*Mark*/ 0xFF43E0B0,
                        /*Font*/ 0xFFF2E2BD,    /*Focus*/ 0xFFFFDF8C,
                        /*Click*/ 0xFFFF8A2A};
    // Material fields go in declaration order: the gradient colours Light, Mid and Dark, then the
    // grain, its strength, and the two bevel colours. The fourth QColor argument is alpha, 230 of
    // 255 here.
    steampunk.Plate = {QColor(0xF3, 0xD3, 0x86),
                       QColor(0xC2, 0x95, 0x3E),
                       QColor(0x7A, 0x55, 0x1C),
                       Grain::Brushed,
                       0.16f,
                       QColor(255, 246, 214, 230),
                       QColor(60, 34, 8, 230)};
    // The wood face has the strongest grain in this scheme (0.22) and a faint bevel light with
    // alpha 90.
    steampunk.Face = {QColor(0x5A, 0x36, 0x1F),
                      QColor(0x3E, 0x23, 0x13),
                      QColor(0x22, 0x12, 0x09),
                      Grain::Wood,
                      0.22f,
                      QColor(255, 220, 170, 90),
                      QColor(0, 0, 0, 200)};
    steampunk.Button = {QColor(0xF8, 0xDE, 0x9A),
                        QColor(0xCF, 0xA2, 0x4C),
                        QColor(0x8A, 0x60, 0x22),
                        Grain::Brushed,
                        0.12f,
                        QColor(255, 250, 225, 240),
                        QColor(70, 40, 10, 230)};
    steampunk.Rim = {QColor(0xF0, 0xA8, 0x72),
                     QColor(0xB8, 0x66, 0x33),
                     QColor(0x6B, 0x33, 0x16),
                     Grain::Brushed,
                     0.14f,
                     QColor(255, 225, 200, 230),
                     QColor(50, 20, 5, 230)};
    // The groove's Light slot holds its darkest colour and its Dark slot the lightest, the reverse
    // of the raised materials. It has no grain, with strength 0.
    steampunk.Groove = {QColor(0x1A, 0x0F, 0x07),
                        QColor(0x2B, 0x1A, 0x0E),
                        QColor(0x40, 0x28, 0x15),
                        Grain::None,
                        0.f,
                        QColor(255, 230, 180, 120),
                        QColor(0, 0, 0, 220)};
    // The fastener leaves both bevel colours default-constructed, that is, invalid QColors.
    steampunk.Fastener = {QColor(0xFF, 0xEE, 0xC0),
                          QColor(0xC8, 0x98, 0x48),
                          QColor(0x6E, 0x48, 0x16),
                          Grain::None,
                          0.f,
                          QColor(),
                          QColor()};
    // Ink fields in order: style, fill, highlight, shade, halo. An engraved mark has no halo here,
    // so Halo stays invalid.
    steampunk.Symbols = {Mark::Engraved, QColor(0x3A, 0x22, 0x0C), QColor(255, 244, 205, 220),
                         QColor(40, 20, 4, 160), QColor()};
    // Face symbols are embossed in light brass, unlike the dark engraved symbols used for Symbols.
    steampunk.FaceSymbols = {Mark::Embossed, QColor(0xD9, 0xAE, 0x58), QColor(0xFF, 0xF0, 0xC0),
                             QColor(0x10, 0x06, 0x00), QColor()};
    steampunk.Accent = QColor(0xE8, 0xC0, 0x6A);
    steampunk.Selected = QColor(0xE0, 0x8A, 0x3A);
    // push_back copies the theme into the list.
    list.push_back(steampunk);

    // Black volcanic glass with cold neon light: the dark scheme.
    Theme obsidian{};
    obsidian.Name = "Obsidian";
    obsidian.Kind = Style::Obsidian;
    // The seven colours keep the same order as in the first scheme.
    obsidian.Colors = {/*Lighter*/ 0xFF7DF9FF, /*CannotExecute*/ 0xFFFF3D6E,
                       /*Blank*/ 0xFF56606E,   /*Mark*/ 0xFFB36BFF,
                       /*Font*/ 0xFFD4E6F5,    /*Focus*/ 0xFF38C8FF,
                       /*Click*/ 0xFF00F0FF};
    // Glass grain at low strength (0.05 on the plate, 0.04 on face and button) keeps the dark
    // surfaces nearly smooth.
    obsidian.Plate = {QColor(0x2C, 0x31, 0x3A),
                      QColor(0x15, 0x18, 0x1E),
                      QColor(0x07, 0x08, 0x0B),
                      Grain::Glass,
                      0.05f,
                      QColor(170, 220, 255, 120),
                      QColor(0, 0, 0, 220)};
    obsidian.Face = {QColor(0x1B, 0x20, 0x28),
                     QColor(0x0E, 0x11, 0x16),
                     QColor(0x05, 0x06, 0x08),
                     Grain::Glass,
                     0.04f,
                     QColor(140, 200, 255, 90),
                     QColor(0, 0, 0, 230)};
    obsidian.Button = {QColor(0x36, 0x3C, 0x46),
                       QColor(0x16, 0x1A, 0x20),
                       QColor(0x05, 0x06, 0x08),
                       Grain::Glass,
                       0.04f,
                       QColor(180, 230, 255, 130),
                       QColor(0, 0, 0, 230)};
    // The rim is the only brushed material in this scheme.
    obsidian.Rim = {QColor(0x6E, 0x78, 0x86),
                    QColor(0x2A, 0x30, 0x38),
                    QColor(0x0A, 0x0C, 0x10),
                    Grain::Brushed,
                    0.06f,
                    QColor(210, 235, 255, 160),
                    QColor(0, 0, 0, 230)};
    // As in the other grooves, the darkest colour sits in Light and the lightest in Dark.
    obsidian.Groove = {QColor(0x02, 0x03, 0x05),
                       QColor(0x06, 0x08, 0x0C),
                       QColor(0x0D, 0x10, 0x16),
                       Grain::None,
                       0.f,
                       QColor(120, 200, 255, 80),
                       QColor(0, 0, 0, 240)};
    obsidian.Fastener = {QColor(0x9A, 0xA6, 0xB4),
                         QColor(0x4A, 0x52, 0x5E),
                         QColor(0x12, 0x14, 0x18),
                         Grain::None,
                         0.f,
                         QColor(),
                         QColor()};
    // This neon ink gives no shade, so Shade is invalid, and Halo carries the cyan glow colour.
    obsidian.Symbols = {Mark::Neon, QColor(0xC8, 0xFA, 0xFF), QColor(255, 255, 255), QColor(),
                        QColor(0x22, 0xC8, 0xFF)};
    // Face symbols copy the plate symbols, so both get the same neon ink.
    obsidian.FaceSymbols = obsidian.Symbols;
    obsidian.Accent = QColor(0x2A, 0xD4, 0xFF);
    obsidian.Selected = QColor(0x1C, 0x8C, 0xC8);
    list.push_back(obsidian);

    // Glazed white porcelain painted in cobalt blue with gilded rims: the light scheme.
    Theme porcelain{};
    porcelain.Name = "Porcelain";
    porcelain.Kind = Style::Porcelain;
    porcelain.Colors = {/*Lighter*/ 0xFFFFC933, /*CannotExecute*/ 0xFFE0302C,
                        /*Blank*/ 0xFFA8B4C0,   /*Mark*/ 0xFF1F5BD6,
                        /*Font*/ 0xFF1A2B52,    /*Focus*/ 0xFF4C8DFF,
                        /*Click*/ 0xFF0B3FA8};
    // Glaze grain runs from 0.02 to 0.025, the weakest in the three schemes. The bevel darks are a
    // partly transparent blue-grey rather than black.
    porcelain.Plate = {QColor(0xFF, 0xFF, 0xFF),
                       QColor(0xF2, 0xF4, 0xF7),
                       QColor(0xD6, 0xDC, 0xE6),
                       Grain::Glaze,
                       0.025f,
                       QColor(255, 255, 255, 240),
                       QColor(120, 135, 160, 150)};
    porcelain.Face = {QColor(0xFF, 0xFF, 0xFF),
                      QColor(0xF7, 0xF8, 0xFA),
                      QColor(0xE6, 0xEA, 0xF0),
                      Grain::Glaze,
                      0.02f,
                      QColor(255, 255, 255, 240),
                      QColor(120, 135, 160, 120)};
    porcelain.Button = {QColor(0xFF, 0xFF, 0xFF),
                        QColor(0xEE, 0xF1, 0xF6),
                        QColor(0xC9, 0xD1, 0xDD),
                        Grain::Glaze,
                        0.02f,
                        QColor(255, 255, 255, 250),
                        QColor(100, 115, 145, 170)};
    // The gilded rim is the only brushed material in this scheme.
    porcelain.Rim = {QColor(0xFF, 0xF0, 0xB0),
                     QColor(0xD9, 0xB0, 0x4C),
                     QColor(0x9A, 0x72, 0x1E),
                     Grain::Brushed,
                     0.05f,
                     QColor(255, 250, 220, 230),
                     QColor(110, 80, 20, 200)};
    porcelain.Groove = {QColor(0xC8, 0xD2, 0xE0),
                        QColor(0xDC, 0xE3, 0xEC),
                        QColor(0xEE, 0xF2, 0xF6),
                        Grain::None,
                        0.f,
                        QColor(255, 255, 255, 200),
                        QColor(90, 105, 135, 160)};
    porcelain.Fastener = {QColor(0xFF, 0xF4, 0xC8),
                          QColor(0xD6, 0xAC, 0x48),
                          QColor(0x8C, 0x66, 0x18),
                          Grain::None,
                          0.f,
                          QColor(),
                          QColor()};
    // Painted cobalt symbols with a light-blue highlight and a dark-blue shade. Halo is left
    // invalid.
    porcelain.Symbols = {Mark::Painted, QColor(0x1F, 0x4F, 0xB8), QColor(0xA8, 0xC4, 0xFF),
                         QColor(0x0B, 0x25, 0x66), QColor()};
    // As in the dark scheme, the face symbols copy the plate symbols.
    porcelain.FaceSymbols = porcelain.Symbols;
    porcelain.Accent = QColor(0x24, 0x55, 0xC0);
    porcelain.Selected = QColor(0x9C, 0xC2, 0xFF);
    list.push_back(porcelain);
    // The list holds exactly three themes, and their positions 0, 1 and 2 follow the push order.
    return list;
  }();
  return themes;
}

}  // namespace schemes
