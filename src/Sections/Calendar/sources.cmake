quill_sources(quillmere_core
  CalendarView.cpp CalendarView.h
  CalendarWeek.cpp CalendarWeek.h
  DayPill.cpp DayPill.h
  EventForm.cpp EventForm.h
  EventRow.cpp EventRow.h
  EventTime.cpp EventTime.h
  TextButton.cpp TextButton.h
  TimeStepper.cpp TimeStepper.h
)
