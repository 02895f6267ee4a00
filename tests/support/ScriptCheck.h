#pragma once
// Checks of generated JavaScript with Node.js: whether it parses, and what
// the generated snippet hands to the sIFR kit when it runs.
#include <string>
#include <vector>

namespace test {

// The contents of the inline <script> elements of an HTML text (those
// without a src attribute), in page order.
std::vector<std::string> InlineScripts(const std::string& html);

// Runs `node --check` on a file; false with node's message in `output`.
bool NodeParses(const std::string& path, std::string& output);

// Runs a snippet's inline script in Node.js against a recording stand-in of
// the kit and answers what it recorded, as JSON:
// {"fonts":[src...], "selectors":[...], "alerts":[...]} (alerts: every call
// of alert(), which no generated script makes). False with node's message.
bool RunWithRecordingKit(const std::string& script, std::string& json);

}  // namespace test
