#pragma once

#include <Qt>

#include "platform/observation/observable.h"

// The window scene's phase, as the app's lifecycle handlers see it.
enum class ScenePhase { active, inactive, background };

// Qt's application state in the phone's terms: a hidden or suspended application is in the background.
ScenePhase scenePhaseFrom(Qt::ApplicationState state);

// The phase the window content follows; views below it rebuild when it changes.
class SceneState final : public observation::ObservableObject {
public:
    explicit SceneState(ScenePhase initial = ScenePhase::active) : phase(this, initial) {}
    observation::Published<ScenePhase> phase;
};
