// The deli's public web pages as the loopback service serves them: the group-lunch and catering pages the Visit
// tab opens in the in-app browser, plain enough to read in any browser.
#include "loopback_service/loopback_service.h"

namespace loopback {

namespace {

std::string page(const std::string& title, const std::string& body) {
    return R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>)" + title + R"( · Quenderhof's Deli</title>
<style>
  body { margin: 0; font-family: "DejaVu Sans", sans-serif; background: #F6F1E7; color: #1E1B16; }
  main { max-width: 640px; margin: 0 auto; padding: 24px 20px 48px; }
  h1 { font-family: "DejaVu Serif", serif; text-transform: uppercase; border-top: 6px solid #631723;
       padding-top: 12px; }
  a { color: #631723; font-weight: bold; }
  form { display: grid; gap: 12px; margin: 24px 0; }
  label { display: grid; gap: 4px; font-weight: bold; }
  input, textarea { font: inherit; padding: 8px; border: 2px solid #1E1B16; background: white; }
  button { font: inherit; font-weight: bold; padding: 12px; border: 3px solid #631723; background: #F8CC46;
           color: #631723; }
</style></head>
<body><main>
)" + body + R"(
<p><a href="/group.html">Group lunch</a> · <a href="/catering.html">Catering</a> ·
<a href="https://quenderhofs.example/">The deli's website</a></p>
</main></body></html>
)";
}

}  // namespace

std::map<std::string, std::string> defaultWebPages() {
    return {
        {"/group.html",
         page("Group lunch", R"(<h1>Start or join a group lunch</h1>
<p>Everyone names a sandwich; the organizer reviews and pays once.</p>
<form onsubmit="event.preventDefault(); this.querySelector('output').value = 'Your group is saved for today.';">
  <label>Your name <input name="name" autocomplete="name"></label>
  <label>Group code (to join one) <input name="code"></label>
  <button>Start the group</button>
  <output></output>
</form>)")},
        {"/catering.html",
         page("Catering request", R"(<h1>Request a catering quote</h1>
<p>Send the date, headcount, food, and pickup or delivery details for review.</p>
<form onsubmit="event.preventDefault(); this.querySelector('output').value = 'Thank you. The deli will reply by e-mail.';">
  <label>Date <input name="date" type="date"></label>
  <label>Headcount <input name="headcount" type="number" min="1"></label>
  <label>Food and details <textarea name="details" rows="4"></textarea></label>
  <button>Send the request</button>
  <output></output>
</form>)")},
    };
}

}  // namespace loopback
