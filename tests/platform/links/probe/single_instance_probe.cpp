// Usage: single_instance_probe hand-off SERVER [ARGUMENT...]   exit 0 when a running instance took them, 3 if not
//        single_instance_probe listen SERVER                   listens, prints "listening", runs until killed
#include "platform/links/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) return 2;
    const QString mode = arguments.takeFirst();
    links::SingleInstance instance(arguments.takeFirst());
    if (mode == "hand-off") return instance.handOff(arguments) ? 0 : 3;
    if (mode == "listen" && instance.listen()) {
        std::printf("listening\n");
        std::fflush(stdout);
        return app.exec();
    }
    return 2;
}
