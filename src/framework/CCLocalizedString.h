#pragma once
#include <string>

// Display texts by key. The first call loads the table of the current
// language into a process-wide cache; a key without a text shows as the key
// itself. Main thread only.

// The display text of key (valid while the cache holds it), or key itself.
// comment is ignored.
const char* CCLocalizedString(const char* key, const char* comment = nullptr);

// Empties the cache; the next call loads the table again.
void PurgeCCLocalizedStringCached();

// The language whose table the next load reads: the engine's language code
// (0 English, 1 Chinese, 2 French, 3 Italian, 4 German, 5 Spanish,
// 6 Russian, 7 Korean, 8 Japanese, 9 Hungarian). 0 until set.
void setLocalizedLanguage(int languageCode);
int getLocalizedLanguage();

// The table file of a language code ("Localized_en" for 0 and any unknown code).
const char* localizedTableName(int languageCode);

// One table line: "KEY" = "text"; gives the key and the text (backslash-n
// turned into a line feed). False for comment lines ("//" or "/*" anywhere)
// and lines without "=".
bool parseLocalizedLine(const std::string& line, std::string& key, std::string& text);
