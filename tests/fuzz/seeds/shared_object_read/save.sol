{
 "volume": 1.0,
 "mute": false,
 "downscroll": true,
 "keyBinds": ["D", "F", "J", "K"],
 "weekUnlocked": 7,
 "songScores": {"tutorial-hard": 123450, "vexlin": 98000.5},
 "autosave": {"song": {"song": "Test", "bpm": 150, "notes": [{"sectionNotes": [[0, 1, 0.0]]}]}}
}
