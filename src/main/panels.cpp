/*
 * Lays the window out anew each frame as four borderless ImGui windows and paints their contents.
 * zeichne_panels computes the rectangles and opens and closes each window; the content functions
 * draw into whichever window is current, so they rely on being called between Begin and End. The
 * shown screen lives in app.seite: the navigation changes it and the central area, drawn later in
 * the same frame, reads it. Colours come from the current theme, which the navigation's toggle
 * switches. The drop overlay is separate and is painted above all panels.
 */
#include "main/panels.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "claude/verbrauch.h"
#include "einstellungen/sprache.h"
#include "stil/farbe.h"
#include "stil/schriften.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"

namespace main {

namespace {

// Position and size are set anew each frame, so moving, resizing and saving them are switched off.
// Without a scrollbar, content taller than its panel is cut off; the screens scroll in child areas
// of their own.
constexpr ImGuiWindowFlags PANEL = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

// These margins serve both as the status window's padding and in its height, so the two stay in
// step.
constexpr float STATUS_RAND_X = 14.0f, STATUS_RAND_Y = 7.0f;

// Takes family and size in the same order as male_text, so that a text can be measured and drawn
// with matching arguments.
ImVec2 textgroesse(stil::Familie familie, float groesse, const std::string& s) {
    return stil::textgroesse(s, groesse, familie);
}

// Passes the end of the text explicitly, so its length comes from the string and not from a
// terminating zero.
void male_text(ImDrawList* dl, stil::Familie familie, float groesse, ImVec2 pos, ImU32 farbe, const std::string& s) {
    dl->AddText(stil::schrift(familie, groesse), groesse, pos, farbe, s.c_str(), s.c_str() + s.size());
}

// The caller must call ImGui::End afterwards. Sizes are clamped at 0 because a very low window
// would give negative ones: at a height of 60 the centre would get 60 - 44 - 27 = -11.
void beginne_panel(const char* name, ImVec2 pos, ImVec2 groesse, ImVec2 rand, bool fuellung) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(ImVec2(std::max(groesse.x, 0.0f), std::max(groesse.y, 0.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, rand);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (fuellung) ImGui::PushStyleColor(ImGuiCol_WindowBg, stil::farben().panel);
    ImGui::Begin(name, nullptr, PANEL | (fuellung ? 0 : ImGuiWindowFlags_NoBackground));
    // Begin has read the styles by now. Popping them here keeps them from reaching child windows
    // and tooltips opened inside the panel; the colour is popped under the same condition as it
    // was pushed.
    if (fuellung) ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

}  // namespace

// The order matters: a click in the navigation changes app.seite before the centre is drawn, so
// the new screen appears in the same frame. The status line comes before the centre, so a message
// set while the centre is drawn shows one frame later.
void zeichne_panels(App& app, bool& neu_zeichnen) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The viewport's origin is added to every position, since with ImGui's multiple viewports it
    // need not be (0, 0).
    const ImVec2 o = vp->Pos, g = vp->Size;

    // The header spans the window; the navigation the height below it; the status line the width
    // right of the navigation; the central area the rest.
    beginne_panel("##kopf", o, ImVec2(g.x, KOPF_HOEHE), ImVec2(0, 0), false);
    kopfzeile(app.logo, o, ImVec2(g.x, KOPF_HOEHE));
    ImGui::End();

    const float unten = o.y + g.y;
    beginne_panel("##navigation", ImVec2(o.x, o.y + KOPF_HOEHE), ImVec2(NAVIGATION_BREITE, g.y - KOPF_HOEHE),
                  ImVec2(8, 12), true);
    navigation(app);
    ImGui::End();

    // 2 * 7 + 13 = 27; the minimum of 20 only takes effect if the vertical margin drops below 3.5.
    const float status_hoehe = std::max(20.0f, 2 * STATUS_RAND_Y + 13.0f);
    const float rechts_x = o.x + NAVIGATION_BREITE, rechts_b = g.x - NAVIGATION_BREITE;
    beginne_panel("##status", ImVec2(rechts_x, unten - status_hoehe), ImVec2(rechts_b, status_hoehe),
                  ImVec2(STATUS_RAND_X, STATUS_RAND_Y), true);
    fusszeile(app.status, app.status_fehler);
    ImGui::End();

    beginne_panel("##mitte", ImVec2(rechts_x, o.y + KOPF_HOEHE), ImVec2(rechts_b, g.y - KOPF_HOEHE - status_hoehe),
                  ImVec2(16, 16), true);
    mittelfeld(app, neu_zeichnen);
    ImGui::End();
}

// Paints straight into the current window's draw list and submits no items, so the layout cursor
// stays where it was. The gradient is dark in both themes, which is why the text colours below are
// fixed.
void kopfzeile(std::optional<ImTextureID> logo, ImVec2 p, ImVec2 g) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool dunkel = stil::DUNKEL != 0;
    const ImU32 oben = stil::rgb(dunkel ? 0x10151F : 0x1F2738), unten = stil::rgb(dunkel ? 0x0A0E15 : 0x161C28);
    const ImVec2 q(p.x + g.x, p.y + g.y);
    dl->AddRectFilledMultiColor(p, q, oben, oben, unten, unten);
    // The texture coordinates grow with the header, so the picture is cropped instead of
    // stretched: a header of 600 x 44 shows u from 0 to 0.5 and v from 0 to about 0.79.
    if (logo) dl->AddImage(*logo, p, q, ImVec2(0, 0), ImVec2(g.x / 1200.0f, g.y / 56.0f));
    dl->AddLine(ImVec2(p.x, q.y - 0.5f), ImVec2(q.x, q.y - 0.5f), stil::mit_alpha(stil::rgb(0xCBA34D), 153), 1.0f);

    const std::string titel = "Aktenlotse";
    const ImVec2 tg = textgroesse(stil::Familie::Marke, 18, titel);
    const float mitte = p.y + g.y / 2;
    // Rounding the vertical position puts the text on a whole pixel.
    male_text(dl, stil::Familie::Marke, 18, ImVec2(p.x + 18, std::round(mitte - tg.y / 2)), stil::rgb(0xFFFEFC), titel);
    const std::string unter = einstellungen::tr("Post und Archiv mit Claude", "Mail and archive with Claude");
    const ImVec2 ug = textgroesse(stil::Familie::Proportional, 12, unter);
    // The subtitle starts at a fixed offset that is not measured from the title; a longer title
    // would need a larger one.
    male_text(dl, stil::Familie::Proportional, 12, ImVec2(p.x + 130, std::round(mitte + 1 - ug.y / 2)),
              stil::rgb(0xA7ADB8), unter);
}

namespace {

// Used for drawing the button and for measuring the navigation's lower block, so both agree.
// Content 16 high with a padding of 4 gives 24 and is raised to 32; content 28 high gives 36.
float navigationsknopf_hoehe(char32_t symbol, const char* beschriftung) {
    const ImVec2 inhalt = stil::symbol_text_groesse(symbol, beschriftung);
    return std::max(32.0f, inhalt.y + 2 * ImGui::GetStyle().FramePadding.y);
}

}  // namespace

bool navigationsknopf(char32_t symbol, const char* beschriftung, bool gewaehlt) {
    const auto& f = stil::farben();
    const ImU32 farbe = gewaehlt ? f.akzent : f.text;
    const ImVec2 inhalt = stil::symbol_text_groesse(symbol, beschriftung);
    const ImGuiStyle& st = ImGui::GetStyle();
    // Fills the panel's width, but never gets narrower than its own content with padding.
    const float breite = std::max(ImGui::GetContentRegionAvail().x, inhalt.x + 2 * st.FramePadding.x);
    const float hoehe = navigationsknopf_hoehe(symbol, beschriftung);

    // The label tells the buttons' IDs apart, as they share the name \"##nav\"; two buttons with
    // the same label in one window would collide.
    ImGui::PushID(beschriftung);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const bool geklickt = ImGui::InvisibleButton("##nav", ImVec2(breite, hoehe));
    const bool ueber = ImGui::IsItemHovered(), gedrueckt = ImGui::IsItemActive();
    ImGui::PopID();

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 q(p.x + breite, p.y + hoehe);
    // The fill marks the selection only; the border follows the widget state.
    dl->AddRectFilled(p, q, gewaehlt ? f.nav_auswahl : IM_COL32(0, 0, 0, 0), 3.0f);
    // A held button is usually hovered as well, so pressed is tested first.
    const auto zustand = gedrueckt ? stil::Zustand::Gedrueckt : ueber ? stil::Zustand::Hover : stil::Zustand::Ruhend;
    const auto zs = stil::zustandsstil(zustand, stil::DUNKEL != 0);
    if (zs.rand_breite > 0) dl->AddRect(p, q, zs.rand, 3.0f, 0, zs.rand_breite);

    stil::zeichne_symbol_text(dl, ImVec2(p.x + st.FramePadding.x, std::round(p.y + (hoehe - inhalt.y) / 2)), symbol,
                              beschriftung, farbe);
    // The selection mark is a bar 3 wide at the left edge, 6 short of the button's top and bottom.
    if (gewaehlt) dl->AddRectFilled(ImVec2(p.x, p.y + 6), ImVec2(p.x + 3, q.y - 6), stil::rgb(0xCBA34D));
    return geklickt;
}

void navigation(App& app) {
    using einstellungen::tr;
    ImGui::Dummy(ImVec2(0, 4 - ImGui::GetStyle().ItemSpacing.y));
    struct Knopf {
        char32_t symbol;
        const char* text;
        Seite seite;
    };
    // Built on each call, so the labels follow a change of language.
    const Knopf knoepfe[] = {
        {stil::SYMBOL_DATEI_STIFT, tr("Umbenennen", "Rename"), Seite::Umbenennen},
        {stil::SYMBOL_ORDNERBAUM, tr("Archiv neu ordnen", "Reorganise archive"), Seite::Archiv},
        {stil::SYMBOL_KOPIE, tr("Namen übertragen", "Transfer names"), Seite::Uebertragen},
    };
    // A button is drawn before its click is applied, so the clicked one gets its selected look in
    // the next frame.
    for (const auto& k : knoepfe)
        if (navigationsknopf(k.symbol, k.text, app.seite == k.seite)) app.seite = k.seite;

    // One copy serves the measuring, the figures and the tooltip, so they agree within the frame.
    const claude::Verbrauch v = claude::verbrauch();
    const auto& f = stil::farben();
    const float abstand = ImGui::GetStyle().ItemSpacing.y;
    const bool dunkel = stil::DUNKEL != 0;
    // Symbol and label name the theme a click leads to, not the current one.
    const char32_t schalter_symbol = dunkel ? stil::SYMBOL_SONNE : stil::SYMBOL_MOND;
    const char* schalter_text = dunkel ? tr("Hell", "Light") : tr("Dunkel", "Dark");
    const char* titel = tr("Verbrauch seit Start", "Usage since start");
    // The format is chosen at run time, so fmt cannot check it while compiling: both languages
    // need the same placeholders in the same order. The token figure sums all four counters, so
    // 1,230,000 appears as 1.2.
    const std::string zahlen =
        fmt::format(fmt::runtime(tr("{} Anfragen · {:.1f} Mio. Tokens\n≈ {:.2f} $", "{} requests · {:.1f} M tokens\n≈ ${:.2f}")),
                    v.anfragen,
                    static_cast<double>(v.eingabe + v.ausgabe + v.cache_gelesen + v.cache_geschrieben) / 1e6, v.kosten);

    // The lower block stands on the panel's bottom margin: the space before it is what is left
    // after its own height, measured from what it draws (a panel too low for it gets none and
    // lets the block run past its end).
    float unten = abstand /* after the separator */ +
                  navigationsknopf_hoehe(stil::SYMBOL_ZAHNRAD, tr("Einstellungen", "Settings")) + abstand +
                  navigationsknopf_hoehe(schalter_symbol, schalter_text);
    const float luft = std::max(0.0f, 4 - abstand);  // below the usage lines, besides the spacing
    // Mirrors the items drawn below: title, figures and gap, each followed by one spacing. A
    // change there must be repeated here, or the block leaves the bottom margin.
    if (v.anfragen > 0)
        unten += stil::textgroesse(titel, 11).y + abstand + stil::textgroesse(zahlen, 12).y + abstand + luft + abstand;
    // With a spacing of 6, two buttons 32 high and no usage, unten is 6 + 32 + 6 + 32 = 76; of 500
    // left, the space takes 500 - 76 - 6 = 418.
    const float frei = ImGui::GetContentRegionAvail().y - unten - abstand;  // the space's own spacing
    if (frei > 0) ImGui::Dummy(ImVec2(0, frei));

    if (v.anfragen > 0) {
        stil::text_einzeilig(titel, 11, f.grau);
        stil::text_einzeilig(zahlen, 12, f.text);
        // Refers to the item submitted last, so it has to follow the figures directly. The text
        // goes through \"%s\" so that a percent sign in it would not be read as a format.
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", fmt::format(fmt::runtime(tr("Eingabe {} · Ausgabe {} · Cache gelesen {} · Cache geschrieben {}\n"
                                                                "Nach Listenpreis geschätzt.",
                                                                "Input {} · output {} · cache read {} · cache written {}\n"
                                                                "Estimated at list price.")),
                                                v.eingabe, v.ausgabe, v.cache_gelesen, v.cache_geschrieben)
                                        .c_str());
        ImGui::Dummy(ImVec2(0, luft));
    }
    ImGui::Separator();
    if (navigationsknopf(stil::SYMBOL_ZAHNRAD, tr("Einstellungen", "Settings"), app.seite == Seite::Einstellungen))
        app.seite = Seite::Einstellungen;
    if (navigationsknopf(schalter_symbol, schalter_text, false)) {
        // The flag has to change before the theme is applied. Header and the buttons above are
        // already painted in the old colours for this frame.
        stil::DUNKEL = dunkel ? 0 : 1;
        app.einstellungen.dunkel = stil::DUNKEL != 0;
        stil::setze_thema(ImGui::GetCurrentContext());
    }
}

// The error flag picks only the symbol; the colour is the caller's choice.
void statuszeile(const std::string& status, bool fehler, ImU32 farbe) {
    stil::symbol(fehler ? stil::SYMBOL_WARNDREIECK : stil::SYMBOL_INFO, 13, farbe);
    ImGui::SameLine();
    stil::text_einzeilig(status, 12.5f, farbe);
}

void fusszeile(const std::string& status, bool fehler) {
    const auto& f = stil::farben();
    statuszeile(status, fehler, fehler ? f.rot : f.grau);
}

// The returned wish can be dropped, because zeige_seite has already merged it into neu_zeichnen.
void mittelfeld(App& app, bool& neu_zeichnen) { app.zeige_seite(neu_zeichnen); }

// The settings screen takes no drops, so it leaves the switch and gets the last text.
const char* ablagehinweis(Seite seite) {
    using einstellungen::tr;
    switch (seite) {
        case Seite::Umbenennen:
            return tr("Ordner oder Dokumente hier ablegen", "Drop folders or documents here");
        case Seite::Archiv:
            return tr("Archivordner hier ablegen", "Drop the archive folder here");
        case Seite::Uebertragen:
            return tr("Neues oder altes Archiv hier ablegen", "Drop the new or old archive here");
        case Seite::Einstellungen:
            break;
    }
    return tr("Hier gibt es nichts abzulegen", "Nothing to drop here");
}

void zeichne_ablageflaeche(Seite seite) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Rounds to steps of 1/32: 100.02 becomes 3201 / 32 = 100.03125.
    auto rund = [](float v) { return std::round(v * 32.0f) / 32.0f; };
    const ImVec2 p(rund(vp->Pos.x), rund(vp->Pos.y)), q(rund(vp->Pos.x + vp->Size.x), rund(vp->Pos.y + vp->Size.y));
    // The foreground list is drawn after all windows, so the overlay covers every panel.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImU32 akzent = stil::farben().akzent;
    // The accent at a tenth of its strength: the toolkit blends straight alpha, so alpha 26 alone.
    dl->AddRectFilled(p, q, stil::mit_alpha(akzent, 26));
    dl->AddRect(ImVec2(p.x + 10, p.y + 10), ImVec2(q.x - 10, q.y - 10), akzent, 4.0f, 0, 2.0f);
    const std::string hinweis = ablagehinweis(seite);
    const ImVec2 tg = textgroesse(stil::Familie::SemiBold, 26, hinweis);
    male_text(dl, stil::Familie::SemiBold, 26, ImVec2((p.x + q.x - tg.x) / 2, (p.y + q.y - tg.y) / 2), akzent, hinweis);
}

}  // namespace main
