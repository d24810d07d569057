#pragma once

namespace pictavo {

class AppController;
class ViewHost;

// Gives `host` the screen of each view, fed with the values of `app` and wired to its actions.
// `app` outlives `host`'s screens.
void installAppScreens(ViewHost& host, AppController& app);

}  // namespace pictavo
