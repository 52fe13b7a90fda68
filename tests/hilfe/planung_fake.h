#pragma once
// Answers the planning requests of the archive reorganisation the way a test wants them, without
// scripting each one: the stage is told by the schema the request carries, the documents by the
// "{id} | …" rows of its prompt, so the answers stay the same however the workers interleave.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hilfe/fake_claude.h"

namespace testhilfe {

enum class Planungsstufe { Absender, Benennung, Struktur, Zuordnung, Andere };

// The stage of a planning request, by the properties its schema asks for.
Planungsstufe planungsstufe(const FakeAnfrage& anfrage);
// The lines of a text, split at line feeds; one more than there are line feeds.
std::vector<std::string> textzeilen(std::string_view text);
// The text of the request's one content block.
std::string prompttext(const FakeAnfrage& anfrage);

// A row "{id} | a | b | …" of a prompt: the id and the fields after it, split at " | ".
struct Promptzeile {
    std::uint64_t id = 0;
    std::vector<std::string> felder;
};
std::vector<Promptzeile> promptzeilen(const std::string& prompt);
// The senders of the unification prompt's lines "{sender} ({n}×)".
std::vector<std::string> absenderzeilen(const std::string& prompt);

struct Planungsfake {
    // Sender as listed → the short form; not answered when it returns "".
    std::function<std::string(const std::string&)> absender;
    // Row of the naming prompt (datum, art, thema, summary) → kind and topic.
    std::function<std::pair<std::string, std::string>(const Promptzeile&)> benennung;
    // The folders proposed, path and description.
    std::vector<std::pair<std::string, std::string>> struktur;
    // Row of the assignment prompt (absender, art, thema, summary) → folder path; none for "".
    std::function<std::string(const Promptzeile&)> zuordnung;
    // Answers this stage with an error instead.
    std::function<bool(Planungsstufe, const std::string& prompt)> fehler;

    FakeAntwort operator()(const FakeAnfrage& anfrage) const;
};

}  // namespace testhilfe
