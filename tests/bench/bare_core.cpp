// The yardstick of zentaro-cli's commands without the graphics library: a program that starts
// a QCoreApplication, reads its arguments and ends.
#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return QCoreApplication::arguments().isEmpty() ? 1 : 0;
}
