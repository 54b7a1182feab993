// 0_F3KVL: start-up, and the wiring of menu entries and list buttons.
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    return 0;
}
