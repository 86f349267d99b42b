#include "demo.h"

#include <stdexcept>
#include <vector>

#include "script.h"

namespace TraceHost {

namespace {

// Before the handler exists; level 1 makes no event.
const char kQueuedScript[] =
    R"({"call":"message","level":3,"module":1,"code":1,"text":"first, queued"})"
    "\n"
    R"({"call":"message","level":5,"module":1,"code":2,"text":"second, queued"})"
    "\n"
    R"({"call":"message","level":1,"module":1,"code":3,"text":"level 1: ignored, never an event"})"
    "\n"
    R"({"call":"message","level":2,"module":1,"code":4,"text":"third, queued"})"
    "\n";

std::vector<ScriptCall> Parsed(const char* text) {
  std::vector<ScriptCall> calls;
  ScriptProblem problem;
  if (!ParseScript(text, calls, problem)) {
    throw std::logic_error("line " + std::to_string(problem.line) +
                           " of a demo script: " + problem.reason);
  }
  return calls;
}

// Run from two threads, twice each, once the handler is installed.
const char kDemoScript[] =
    R"({"call":"message","level":3,"module":1,"code":101,"text":"copying \"report.txt\" \u2192 backup"})"
    "\n"
    R"({"call":"formatted","level":2,"module":1,"code":201,"text":"copy step","parameters":[)"
    R"({"name":"path","kind":"wide","value":"C:\\data\\r\u00E9sum\u00E9.txt"},)"
    R"({"name":"size","kind":"uint64","value":1234567},{"name":"ratio","kind":"double","value":0.5},)"
    R"({"name":"done","kind":"boolean","value":true}]})"
    "\n"
    R"({"call":"error","level":4,"error":{"code":327698,"message":"the backup disk is full",)"
    R"("lineTag":2000,"parameters":[{"name":"drive","wide":"D:"},{"name":"free","number":0}],)"
    R"("reason":{"code":112,"message":"There is not enough space on the disk."}}})"
    "\n";

}  // namespace

void RunDemo(const TraceCallbacks& callbacks, Hollin::SetEventHandlerFunction setEventHandler,
             Hollin::EventHandler handler, void (*narrate)(const std::string& text)) {
  const std::vector<ScriptCall> queued = Parsed(kQueuedScript);
  const std::vector<ScriptCall> script = Parsed(kDemoScript);

  narrate("three traces before any handler: they wait in the library's queue");
  RunScript(queued, callbacks, 1, 1);

  narrate("installing the handler: the queued events arrive first, oldest first");
  setEventHandler(handler);

  narrate("two threads, each running a script twice: messages, formatted messages and errors");
  RunScript(script, callbacks, 2, 2);
  setEventHandler(nullptr);
}

}  // namespace TraceHost
