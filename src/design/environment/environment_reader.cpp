/*
 * Turns a function of the environment into a view: the function is put in an observable holder,
 * the holder is attached to a component, and the component fetches it back from its own
 * environment when it builds its body. Each call makes a new holder, which is how a rebuilt parent
 * replaces the content.
 */
#include "design/environment/environment_reader.h"

#include <memory>
#include <utility>

#include "ui/component.h"

namespace {

// The content of the nearest reader, handed down with the environment of each rebuild.
struct ReaderContent final : observation::ObservableObject {
    std::function<ui::View(const ui::EnvironmentValues&)> make;
};

class EnvironmentReaderView final : public ui::Component {
public:
    ui::View body() override {
        const ReaderContent* content = environment().object<ReaderContent>();
        // Without a holder, or with an empty function in it, the result is a default view.
        return content && content->make ? content->make(environment()) : ui::View();
    }
};

}  // namespace

ui::View EnvironmentReader(std::function<ui::View(const ui::EnvironmentValues&)> content) {
    auto holder = std::make_shared<ReaderContent>();
    holder->make = std::move(content);
    return ui::Screen<EnvironmentReaderView>().environmentObject(std::move(holder));
}
