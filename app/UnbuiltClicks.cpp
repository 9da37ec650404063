// Buttons whose effects are not built yet: present, and they do nothing.
#include "app/TfrmVorlume.h"

void TfrmVorlume::RotateClick(QObject*) {}
void TfrmVorlume::DistortClick(QObject*) {}
void TfrmVorlume::Distort2Click(QObject*) {}
void TfrmVorlume::InkClick(QObject*) {}
void TfrmVorlume::WaterClick(QObject*) {}
void TfrmVorlume::RainClick(QObject*) {}
void TfrmVorlume::PlayWaterClick(QObject*) {}
void TfrmVorlume::DXDraw1MouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TfrmVorlume::DXDraw1MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}
