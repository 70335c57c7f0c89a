quill_sources(quillmere_core
  Animatable.h
  Animated.h
  BlurFade.cpp BlurFade.h
  BoxBlur.cpp BoxBlur.h
  Curve.cpp Curve.h
  DevicePixels.cpp DevicePixels.h
  FrameClock.cpp FrameClock.h
  FrameLoop.cpp FrameLoop.h
  Glide.cpp Glide.h
  Motion.cpp Motion.h
  Slices.cpp Slices.h
  Spring.cpp Spring.h
  Swing.cpp Swing.h
  Ticker.cpp Ticker.h
  TimingCurve.cpp TimingCurve.h
  Transaction.cpp Transaction.h
  Transition.h
  TransitionLayer.cpp TransitionLayer.h
)
